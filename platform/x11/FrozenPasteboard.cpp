// SPDX-License-Identifier: MIT
#include "platform/x11/FrozenPasteboard.h"

#include "text/Utf8.h"

#include <algorithm>

namespace wordloom {

// Answers clipboard reads from a fixed list of representations, looked up by exact type name. Text
// and byte requests share that lookup and differ in preference: each returns its own stored form
// if there is one and otherwise converts the other between UTF-8 and UTF-16. Nothing is changed
// after construction, so no lock is needed.
FrozenPasteboard::FrozenPasteboard(
    std::vector<std::string> types, std::vector<Representation> representations, long changeCount)
    : m_types(std::move(types))
    , m_representations(std::move(representations))
    , m_changeCount(changeCount)
{
}

FrozenPasteboard::Representation const* FrozenPasteboard::find(std::string_view type) const
{
    // With duplicate types the first entry wins. The pointer leads into m_representations and
    // stays valid only while that vector is unchanged.
    auto it = std::ranges::find(m_representations, type, &Representation::type);
    return it == m_representations.end() ? nullptr : &*it;
}

std::optional<std::u16string> FrozenPasteboard::stringForType(std::string_view type)
{
    auto const* representation = find(type);
    if (!representation)
        return std::nullopt;
    if (representation->text)
        return *representation->text;
    if (representation->bytes)
        return utf16FromUtf8(*representation->bytes);
    return std::nullopt;
}

std::optional<std::string> FrozenPasteboard::dataForType(std::string_view type)
{
    auto const* representation = find(type);
    if (!representation)
        return std::nullopt;
    if (representation->bytes)
        return *representation->bytes;
    if (representation->text)
        return utf8FromUtf16(*representation->text);
    return std::nullopt;
}

std::shared_ptr<Pasteboard> FrozenPasteboard::snapshot()
{
    // The new object shares the text and byte buffers and keeps them alive by itself.
    return std::make_shared<FrozenPasteboard>(m_types, m_representations, m_changeCount);
}

} // namespace wordloom
