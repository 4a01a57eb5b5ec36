// SPDX-License-Identifier: MIT
#include "capture/Uuid.h"

#include <random>

namespace wordloom {

namespace {

// Turns 16 bytes into hyphenated hexadecimal text and back, and fills new identifiers with random
// bits. The hyphen rule is kept twice and must agree: parse checks positions in the text, toString
// counts bytes.
constexpr std::size_t canonicalLength = 36;

bool isHyphenPosition(std::size_t index)
{
    return index == 8 || index == 13 || index == 18 || index == 23;
}

std::optional<std::uint8_t> hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

} // namespace

Uuid Uuid::random()
{
    // Straight from the system's entropy source: identifiers must not repeat across launches.
    std::random_device entropy;
    Uuid uuid;
    // Each word supplies four bytes, lowest first, so the array size must stay a multiple of four.
    for (std::size_t i = 0; i < uuid.m_bytes.size(); i += 4) {
        auto word = entropy();
        for (std::size_t j = 0; j < 4; ++j)
            uuid.m_bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
    // The fixed bits go in last, or the random fill would overwrite them: byte 6 starts with 4 and
    // byte 8 with 8, 9, A or B.
    uuid.m_bytes[6] = static_cast<std::uint8_t>((uuid.m_bytes[6] & 0x0F) | 0x40);
    uuid.m_bytes[8] = static_cast<std::uint8_t>((uuid.m_bytes[8] & 0x3F) | 0x80);
    return uuid;
}

std::optional<Uuid> Uuid::parse(std::string_view text)
{
    // 36 characters less four hyphens leave 32 digits, which keeps nibble / 2 within the 16 bytes.
    if (text.size() != canonicalLength)
        return std::nullopt;
    Uuid uuid;
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-')
                return std::nullopt;
            continue;
        }
        auto value = hexValue(text[i]);
        if (!value)
            return std::nullopt;
        auto& byte = uuid.m_bytes[nibble / 2];
        // The high digit comes first: "4F" gives 0x40, then 0x40 | 0x0F = 0x4F.
        byte = static_cast<std::uint8_t>(nibble % 2 == 0 ? *value << 4 : byte | *value);
        ++nibble;
    }
    return uuid;
}

std::string Uuid::toString() const
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(canonicalLength);
    for (std::size_t i = 0; i < m_bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += digits[m_bytes[i] >> 4];
        text += digits[m_bytes[i] & 0x0F];
    }
    return text;
}

} // namespace wordloom
