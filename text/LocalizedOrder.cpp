// SPDX-License-Identifier: MIT
#include "text/LocalizedOrder.h"

#include "text/IcuText.h"

#include <algorithm>
#include <cstring>

namespace wordloom {

namespace icutext {

// Sorts positions rather than texts: the default locale, or the root one for POSIX, picks a
// collator, which then compares the texts in place through ICU aliases. Without a collator the
// positions come back in input order.
icu::Locale currentLocale()
{
    icu::Locale const& locale = icu::Locale::getDefault();
    if (std::strcmp(locale.getVariant(), "POSIX") == 0)
        return icu::Locale::getRoot();
    return locale;
}

std::unique_ptr<icu::Collator> finderLikeCollator()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(currentLocale(), status));
    if (U_FAILURE(status) || !collator)
        return nullptr;
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    // Case is a tertiary difference, so "a" and "A" compare equal here, while accents still count.
    collator->setStrength(icu::Collator::SECONDARY);
    return collator;
}

} // namespace icutext

std::vector<std::size_t> localizedStandardOrder(std::span<std::u16string const> texts)
{
    std::vector<std::size_t> order(texts.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto collator = icutext::finderLikeCollator();
    if (!collator)
        return order;
    // Stability keeps texts that differ only in case in input order; { "Term10", "term2" } gives {
    // 1, 0 }.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        UErrorCode status = U_ZERO_ERROR;
        return collator->compare(icutext::aliasOf(texts[a]), icutext::aliasOf(texts[b]), status) == UCOL_LESS;
    });
    return order;
}

} // namespace wordloom
