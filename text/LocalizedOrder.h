// SPDX-License-Identifier: MIT
#pragma once

// The order a person expects a list of texts in, as Sort Lines and the terms editor show it.

#include <memory>
#include <span>
#include <string>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <vector>

namespace wordloom {

namespace icutext {

// The C and POSIX locales map to en_US_POSIX, whose collation orders ASCII by code point
// with every capital before every small letter; that is not an order a person would pick.
icu::Locale currentLocale();

// Case-insensitive, locale-aware, digit runs by value; nothing when ICU has no collator.
std::unique_ptr<icu::Collator> finderLikeCollator();

} // namespace icutext

// Positions of the texts in the order Sort Lines puts lines in: case-insensitive, locale-aware,
// digit runs by value ("Term2" before "Term10"); equal texts keep their order.
std::vector<std::size_t> localizedStandardOrder(std::span<std::u16string const> texts);

} // namespace wordloom
