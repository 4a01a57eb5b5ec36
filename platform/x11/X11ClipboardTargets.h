// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wordloom {

// How the selection's targets (atom names such as UTF8_STRING or MIME types) become the type
// identifiers of the Pasteboard interface, and how a converted text target becomes text.

// The type a target stands for; nothing for the selection protocol's own targets (TARGETS,
// MULTIPLE, TIMESTAMP...), which describe the transfer, not the contents.
std::optional<std::string> pasteboardTypeForTarget(std::string_view target);

// The types behind the offered targets, each once, in the order of their first target.
std::vector<std::string> pasteboardTypesForTargets(std::vector<std::string> const& targets);

// The offered targets that carry the type, the one to ask for first at the front. For plain
// text that is UTF-8 before Latin-1 and before the owner's choice (TEXT).
std::vector<std::string> targetsForPasteboardType(
    std::string_view type, std::vector<std::string> const& targets);

// Only text is ever fetched from another owner: an image is never transferred.
bool isTextPasteboardType(std::string_view type);

// The text of a converted plain-text target. `propertyType` is the type the owner gave the
// data (for TEXT it is the encoding it chose). Nothing when the bytes are not cleanly text in
// that encoding: a wrong guess would write replacement characters back later.
std::optional<std::u16string> decodeTextTarget(
    std::string_view target, std::string_view propertyType, std::string_view bytes);

} // namespace wordloom
