// SPDX-License-Identifier: MIT
#include "platform/memory/MemoryPasteboard.h"

#include "text/IcuText.h"
#include "text/Utf8.h"

#include <unicode/unistr.h>

namespace wordloom {

// Keeps each representation as raw bytes under its type name, so text goes in as UTF-8 and is
// decoded again on reading. Writes that take effect move the change count on, which is how a
// reader notices them. The types come out in the map's sorted order, not in the order they were
// written.
std::vector<std::string> MemoryPasteboard::types()
{
    std::vector<std::string> result;
    for (auto const& [type, bytes] : m_bytesByType)
        result.push_back(type);
    return result;
}

std::optional<std::u16string> MemoryPasteboard::stringForType(std::string_view type)
{
    auto it = m_bytesByType.find(type);
    if (it == m_bytesByType.end())
        return std::nullopt;
    // Like the real clipboard: bytes that are not clean UTF-8 are no text at all.
    return utf16FromUtf8(it->second);
}

std::optional<std::string> MemoryPasteboard::dataForType(std::string_view type)
{
    auto it = m_bytesByType.find(type);
    if (it == m_bytesByType.end())
        return std::nullopt;
    return it->second;
}

void MemoryPasteboard::clearContents()
{
    // A refused clear leaves the change count alone too, so watchers see no change.
    if (m_refuseWrites)
        return;
    m_bytesByType.clear();
    ++m_changeCount;
}

bool MemoryPasteboard::setString(std::u16string_view text, std::string_view type)
{
    if (m_refuseWrites)
        return false;
    std::string bytes;
    icutext::aliasOf(text).toUTF8String(bytes);
    // Replaces this type only; other representations stay unless clearContents() ran first.
    m_bytesByType[std::string(type)] = std::move(bytes);
    ++m_changeCount;
    return true;
}

void MemoryPasteboard::setContents(std::map<std::string, std::string> bytesByType)
{
    m_bytesByType.clear();
    for (auto& [type, bytes] : bytesByType)
        m_bytesByType.emplace(type, std::move(bytes));
    // The whole replacement counts as one change, and refuseWrites() does not hold it back.
    ++m_changeCount;
}

void MemoryPasteboard::addData(std::string_view type, std::string bytes)
{
    m_bytesByType[std::string(type)] = std::move(bytes);
    ++m_changeCount;
}

} // namespace wordloom
