// SPDX-License-Identifier: MIT
#include "text/Utf8.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <climits>

namespace wordloom {

namespace {

// Clipboard texts are mostly ASCII: widening those runs directly is several times faster
// than the general decoder, which then only sees the runs that need it.
std::size_t asciiRunLength(std::string_view bytes, std::size_t from)
{
    std::size_t end = from;
    while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x80)
        ++end;
    return end - from;
}

// Every ASCII byte starts a character in well-formed UTF-8, so the runs between them can be
// decoded and validated on their own.
std::size_t nonAsciiRunLength(std::string_view bytes, std::size_t from)
{
    std::size_t end = from;
    while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x80)
        ++end;
    return end - from;
}

// The UTF-8 of at most INT32_MAX code units, appended.
void appendUtf8(std::string& bytes, std::u16string_view piece)
{
    auto const units = static_cast<int32_t>(piece.size());
    // Measuring first keeps a large text from costing three bytes a code unit up front.
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(nullptr, 0, &length, piece.data(), units, 0xFFFD, nullptr, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return;
    auto const start = bytes.size();
    bytes.resize(start + static_cast<std::size_t>(length));
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(bytes.data() + start, length, &length, piece.data(), units, 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        bytes.resize(start);
}

} // namespace

std::optional<std::u16string> utf16FromUtf8(std::string_view bytes)
{
    if (bytes.size() > maximumUtf8TextBytes)
        return std::nullopt;
    // UTF-16 never needs more code units than UTF-8 has bytes.
    std::u16string text(bytes.size(), u'\0');
    std::size_t written = 0;
    for (std::size_t offset = 0; offset < bytes.size();) {
        auto const ascii = asciiRunLength(bytes, offset);
        for (std::size_t i = 0; i < ascii; ++i)
            text[written + i] = static_cast<char16_t>(bytes[offset + i]);
        written += ascii;
        offset += ascii;
        auto const other = nonAsciiRunLength(bytes, offset);
        if (other == 0)
            continue;
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF8(text.data() + written, static_cast<int32_t>(text.size() - written), &length,
            bytes.data() + offset, static_cast<int32_t>(other), &status);
        if (U_FAILURE(status))
            return std::nullopt;
        written += static_cast<std::size_t>(length);
        offset += other;
    }
    text.resize(written);
    return text;
}

std::string detail::utf8FromUtf16InPieces(std::u16string_view text, std::size_t pieceUnits)
{
    std::string bytes;
    while (!text.empty()) {
        std::size_t size = std::min(pieceUnits, text.size());
        // A surrogate pair stays in one piece, or it would come out as two U+FFFD.
        if (size > 1 && size < text.size() && U16_IS_LEAD(text[size - 1]) && U16_IS_TRAIL(text[size]))
            --size;
        appendUtf8(bytes, text.substr(0, size));
        text.remove_prefix(size);
    }
    return bytes;
}

std::string utf8FromUtf16(std::u16string_view text)
{
    // ICU takes at most INT32_MAX units at a time.
    return detail::utf8FromUtf16InPieces(text, std::size_t { 1 } << 30);
}

} // namespace wordloom
