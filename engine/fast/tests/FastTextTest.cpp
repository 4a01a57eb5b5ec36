// SPDX-License-Identifier: MIT
// The character tables of the fast path against the definitions they stand for, scalar by scalar.

#include "engine/fast/FastText.h"
#include "engine/CharacterClasses.h"

#include "text/Utf8.h"

#include <gtest/gtest.h>
#include <unicode/utf16.h>

namespace wordloom::fast {
namespace {

TEST(CharacterTables, agreeWithTheDefinitionsForEveryBmpScalar)
{
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        char16_t unit = static_cast<char16_t>(c);
        std::u16string_view character(&unit, 1);
        ASSERT_EQ(isLetterCharacter(character), isLetter(character)) << std::hex << static_cast<uint32_t>(c);
        ASSERT_EQ(isLetterOnlyCharacter(character), isLetterOnly(character))
            << std::hex << static_cast<uint32_t>(c);
        ASSERT_EQ(isWhitespaceCharacter(character), isWhitespace(character))
            << std::hex << static_cast<uint32_t>(c);
        ASSERT_EQ(isNumberCharacter(character), isNumber(character)) << std::hex << static_cast<uint32_t>(c);
        ASSERT_EQ(isUppercaseLetterCharacter(character), isUppercaseCharacter(character))
            << std::hex << static_cast<uint32_t>(c);
        std::u16string upper, lower;
        appendUppercased(upper, character);
        appendLowercased(lower, character);
        ASSERT_EQ(upper, uppercased(character)) << std::hex << static_cast<uint32_t>(c);
        ASSERT_EQ(lower, lowercased(character)) << std::hex << static_cast<uint32_t>(c);
    }
}

TEST(CharacterTables, whitespaceListMatchesIcuEverywhere)
{
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        char16_t units[2];
        std::size_t length = 0;
        U16_APPEND_UNSAFE(units, length, c);
        std::u16string_view character(units, length);
        ASSERT_EQ(isWhitespaceStart(units[0]), isWhitespace(character)) << std::hex << c;
    }
}

// The cursor's shortcut: below U+0300 every pair but CR LF has a boundary between them.
TEST(CharacterTables, pairsBelowCombiningMarksBreakAsIcuHasThem)
{
    for (char16_t first = 0; first < 0x300; ++first) {
        for (char16_t second = 0; second < 0x300; ++second) {
            char16_t pair[] = { first, second };
            std::u16string_view text(pair, 2);
            GraphemeCursor cursor(text);
            ASSERT_EQ(cursor.next(0), characterBoundaries(text)[1]) << int(first) << " " << int(second);
        }
    }
}

// A base letter followed by marks, and emoji outside the BMP, take the table path of the
// cursor; sequences that join (ZWJ, flags, Hangul, Prepend) must still come out as ICU has them.
TEST(CharacterTables, cursorKeepsJoinedSequencesWhole)
{
    std::u16string text
        = u"e\u0301\u0302x \U0001F44D\U0001F3FD \U0001F468\u200D\U0001F469 \U0001F1FA\U0001F1F8"
          u"\U0001F1E9 \u1100\u1161\u11A8 \u0600a \u0D4E\u0D15 \r\n\u0301 \u2764\u200D\U0001F525 "
          u"a\u200D\U0001F44D \U0001F44D\u0903\u200D\U0001F44D \U0001F44D\U0001F3FD\u200D\U0001F4BB "
          u"\U0001F1FA\U0001F1F8\u0301\U0001F1FA \U0001F44D\u200D\u200D\U0001F44D x";
    text += u'\xD83D'; // a lone lead surrogate at the end
    std::vector<std::size_t> expected = characterBoundaries(text);
    GraphemeCursor cursor(text);
    std::vector<std::size_t> walked { 0 };
    while (walked.back() < text.size())
        walked.push_back(cursor.next(walked.back()));
    EXPECT_EQ(walked, expected);
}

// The mappings made straight into UTF-8 against the UTF-16 ones encoded afterwards, over every
// scalar the tables leave to ICU, each met several times and in both directions (so that the
// scalars a mapping remembers come back, and collide), and over pieces cut anywhere in a text
// that may be read past their end.
TEST(CaseMappingToUtf8, matchesTheMappingEncodedAfterwards)
{
    std::u16string scalars;
    for (UChar32 c = 0x80; c <= 0x10FFFF; ++c) {
        if (U_IS_SURROGATE(c))
            continue;
        char16_t units[2];
        int32_t length = 0;
        U16_APPEND_UNSAFE(units, length, c);
        std::u16string_view scalar(units, static_cast<std::size_t>(length));
        std::u16string upper;
        std::u16string lower;
        appendUppercased(upper, scalar);
        appendLowercased(lower, scalar);
        if (upper.size() != scalar.size() || lower.size() != scalar.size() || c > 0xFFFF)
            scalars.append(scalar).append(u" x");
        if (scalars.size() > 60000)
            break;
    }
    std::u16string const text = scalars + u"ß👍ΣaΣ ς" + scalars + u"Abc😀";
    for (bool upper : { true, false }) {
        std::u16string expected;
        upper ? appendUppercased(expected, text) : appendLowercased(expected, text);
        for (std::size_t piece : { std::size_t { 1 }, std::size_t { 3 }, std::size_t { 17 }, text.size() }) {
            Utf8Builder built(0);
            std::u16string joined;
            for (std::size_t at = 0; at < text.size(); at += piece) {
                std::u16string_view part = std::u16string_view(text).substr(at, piece);
                upper ? appendUppercased(built, part, text) : appendLowercased(built, part, text);
                upper ? appendUppercased(joined, part) : appendLowercased(joined, part);
            }
            EXPECT_EQ(built.take(), utf8FromUtf16(joined)) << upper << " " << piece;
        }
        Utf8Builder whole(0);
        upper ? appendUppercased(whole, text) : appendLowercased(whole, text);
        EXPECT_EQ(whole.take(), utf8FromUtf16(expected)) << upper;
    }
    // One mapping straight after the other, over the same few scalars.
    std::u16string const cased = u"\U00010400 \U00010428 ß \u1E9E \u0149";
    for (int round = 0; round < 2; ++round) {
        for (bool upper : { true, false }) {
            std::u16string expected;
            upper ? appendUppercased(expected, cased) : appendLowercased(expected, cased);
            Utf8Builder built(0);
            upper ? appendUppercased(built, cased) : appendLowercased(built, cased);
            EXPECT_EQ(built.take(), utf8FromUtf16(expected)) << upper;
        }
    }
}

} // namespace
} // namespace wordloom::fast
