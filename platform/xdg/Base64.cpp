// SPDX-License-Identifier: MIT
#include "platform/xdg/Base64.h"

#include <array>
#include <cstdint>

namespace wordloom::base64 {

namespace {

// Converts between bytes and padded Base64 text, moving three bytes or four characters at a time
// through a 24-bit group. Encoding indexes the alphabet and decoding uses a reverse table built
// from it at compile time, so the two cannot drift apart. Empty input gives empty output both
// ways.
constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int, 256> makeDecodeTable()
{
    std::array<int, 256> table {};
    // Zero is the value of 'A', so characters outside the alphabet need a negative mark.
    table.fill(-1);
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
    return table;
}

constexpr auto decodeTable = makeDecodeTable();

int sextet(char c)
{
    // A plain char may be negative, which would index before the table.
    return decodeTable[static_cast<unsigned char>(c)];
}

} // namespace

std::string encode(std::string_view bytes)
{
    std::string out;
    // Rounds up to whole groups: 4 bytes need 2 groups, so 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    auto byteAt
        = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t group = byteAt(i) << 16 | byteAt(i + 1) << 8 | byteAt(i + 2);
        for (int shift = 18; shift >= 0; shift -= 6)
            out += alphabet[(group >> shift) & 0x3F];
    }
    std::size_t rest = bytes.size() - i;
    if (rest == 0)
        return out;
    // Absent bytes count as zero: the single byte 0x4D gives 0x4D0000, written as "TQ==".
    std::uint32_t group = byteAt(i) << 16 | (rest == 2 ? byteAt(i + 1) << 8 : 0);
    out += alphabet[(group >> 18) & 0x3F];
    out += alphabet[(group >> 12) & 0x3F];
    out += rest == 2 ? alphabet[(group >> 6) & 0x3F] : '=';
    out += '=';
    return out;
}

std::optional<std::string> decode(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        // Padding counts only at the very end; an '=' elsewhere is looked up like any character
        // and rejected.
        int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        std::uint32_t group = 0;
        for (int k = 0; k < 4 - padding; ++k) {
            int value = sextet(text[i + static_cast<std::size_t>(k)]);
            if (value < 0)
                return std::nullopt;
            group = group << 6 | static_cast<std::uint32_t>(value);
        }
        // Lines a short group up with the full ones: "TQ==" gives 0x4D0, shifted by 12 to
        // 0x4D0000. "TR==" gives 0x4D1000, whose leftover bit is refused below.
        group <<= 6 * padding;
        // Bits below the last whole byte must be zero, or two texts would give the same bytes.
        if ((padding == 1 && (group & 0xFF)) || (padding == 2 && (group & 0xFFFF)))
            return std::nullopt;
        out += static_cast<char>(group >> 16);
        if (padding < 2)
            out += static_cast<char>((group >> 8) & 0xFF);
        if (padding < 1)
            out += static_cast<char>(group & 0xFF);
    }
    return out;
}

} // namespace wordloom::base64
