// SPDX-License-Identifier: MIT
// Feeds the same text, terms and options to the fast path and the reference; any difference
// aborts. Input: one byte of option bits, one byte whose low three bits count the terms, then
// terms and text separated by zero bytes. Bytes below 0x80 are ASCII, 0x80 to 0xEF pick a
// hostile piece, 0xF0 to 0xFF take the next two bytes as a raw UTF-16 code unit.

#include "engine/TextTransformer.h"
#include "engine/fast/FastTransform.h"
#include "engine/tests/HostilePieces.h"
#include "text/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using wordloom::TextProtectionOptions;

std::vector<std::u16string> decodeParts(uint8_t const* data, std::size_t size)
{
    auto const& pieces = wordloom::testing::hostilePieces(wordloom::testing::Pieces::breakers);
    std::vector<std::u16string> parts(1);
    for (std::size_t i = 0; i < size; ++i) {
        uint8_t byte = data[i];
        if (byte == 0) {
            parts.emplace_back();
        } else if (byte < 0x80) {
            parts.back().push_back(byte);
        } else if (byte < 0xF0) {
            parts.back() += pieces[(byte - 0x80u) % pieces.size()];
        } else if (i + 2 < size) {
            parts.back().push_back(static_cast<char16_t>(data[i + 1] << 8 | data[i + 2]));
            i += 2;
        }
    }
    return parts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, std::size_t size)
{
    if (size < 2 || size > 4096)
        return 0;
    uint8_t bits = data[0];
    TextProtectionOptions options { (bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0,
        (bits & 16) != 0, (bits & 32) != 0, (bits & 64) != 0 };
    std::size_t termCount = data[1] & 7;
    std::vector<std::u16string> parts = decodeParts(data + 2, size - 2);
    std::vector<std::u16string> terms;
    std::u16string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i < termCount && i + 1 < parts.size())
            terms.push_back(parts[i]);
        else
            text += (text.empty() ? u"" : u"\n") + parts[i];
    }
    wordloom::TextTransformer transformer { terms, options };
    // The filter's way: from UTF-8 in parts, handed out in pieces, both as small as the
    // option byte's high bit and the term byte's high bits make them.
    std::size_t partBytes = 1 + (data[1] >> 3);
    std::size_t pieceUnits = 2 + (bits >> 7) * 5;
    std::string utf8 = wordloom::utf8FromUtf16(text);
    bool hasUtf8 = wordloom::utf16FromUtf8(utf8) == text;
    for (wordloom::TextTransformKind kind : wordloom::allTextTransformKinds) {
        std::u16string expected = transformer.transformReference(text, kind);
        if (wordloom::fast::transformed(text, kind, terms, options) != expected)
            std::abort();
        std::u16string pieces;
        auto collect = [&](std::u16string_view piece) {
            pieces.append(piece);
            return true;
        };
        wordloom::fast::transformInPieces(std::u16string(text), kind, terms, options, collect, pieceUnits);
        if (pieces != expected)
            std::abort();
        if (!hasUtf8)
            continue;
        pieces.clear();
        wordloom::fast::transformUtf8InPieces(
            utf8, kind, terms, options, collect, partBytes, pieceUnits, 1 + (bits >> 7));
        if (pieces != expected)
            std::abort();
        // And as the filter writes it: UTF-8 made by the threads that transform the parts.
        std::string bytes;
        wordloom::fast::transformUtf8ToUtf8InPieces(
            utf8, kind, terms, options,
            [&](std::string_view piece) {
                bytes.append(piece);
                return true;
            },
            partBytes, 1 + (bits >> 7));
        if (bytes != wordloom::utf8FromUtf16(expected))
            std::abort();
    }
    return 0;
}
