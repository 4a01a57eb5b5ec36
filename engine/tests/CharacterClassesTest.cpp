// SPDX-License-Identifier: MIT
#include "engine/CharacterClasses.h"

#include "engine/tests/EngineTestText.h"

#include <gtest/gtest.h>

namespace wordloom {
namespace {

using testing::u16;
using testing::u8;

TEST(CharactersTest, AreExtendedGraphemeClusters)
{
    std::vector<std::string> pieces;
    // Six characters from sixteen code units: a letter with its mark, CR LF, a flag made of two
    // regional indicators, a joined emoji pair, a plain letter and a bare line feed.
    std::u16string text = u16("e\u0301\r\n\U0001F1E9\U0001F1EA\U0001F468\u200D\U0001F469x\n");
    for (auto character : characters(text))
        pieces.push_back(u8(character));
    EXPECT_EQ(pieces,
        (std::vector<std::string> {
            "e\u0301", "\r\n", "\U0001F1E9\U0001F1EA", "\U0001F468\u200D\U0001F469", "x", "\n" }));
    // Offsets count UTF-16 units: 1 falls between the letter and its mark, 2 between the mark and
    // CR, 3 inside CR LF.
    EXPECT_FALSE(isCharacterBoundary(text, 1));
    EXPECT_TRUE(isCharacterBoundary(text, 2));
    EXPECT_FALSE(isCharacterBoundary(text, 3));
    // Spelled as code units because UTF-8 has no form for a lone surrogate. The low one comes
    // first, so the two cannot pair up, and each counts as a character.
    std::u16string lone { char16_t(0xDC00), u'a', char16_t(0xD800) };
    EXPECT_EQ(characterCount(lone), 3u);
}

// One character in UTF-8, possibly several scalars long, with the answer expected from each
// predicate. The rows are filled by position, so the order of the flags must match the table
// below.
struct ClassCase {
    const char* character;
    bool letter;
    bool letterOnly;
    bool number;
    bool whitespace;
    bool uppercase;
};

// The classes overlap: U+4E00 is a letter and a number at once, and U+2160 is an uppercase letter
// and a number yet not letter-only. A base with a combining mark is judged as one character.
TEST(CharacterClassesTest, PredicatesFollowTheirUnicodeProperties)
{
    for (auto const& c : {
             ClassCase { "a", true, true, false, false, false },
             ClassCase { "A", true, true, false, false, true },
             ClassCase { "\u00C9", true, true, false, false, true },
             ClassCase { "E\u0301", true, true, false, false, true },
             ClassCase { "\u00DF", true, true, false, false, false }, // 'ß' uppercases to "SS"
             ClassCase { "\u01C5", true, true, false, false, false }, // titlecase 'ǅ'
             ClassCase { "\u2160", true, false, true, false, true }, // Roman numeral one: Nl, Uppercase
             ClassCase { "\u05D0", true, true, false, false, false }, // Hebrew alef: uncased
             ClassCase { "\u4E00", true, true, true, false, false }, // CJK: numeric type
             ClassCase { "7", false, false, true, false, false },
             ClassCase { "\u00BD", false, false, true, false, false },
             ClassCase { "'", false, false, false, false, false },
             ClassCase { "\r\n", false, false, false, true, false },
             ClassCase { "\u3000", false, false, false, true, false },
             ClassCase { "\uE000", false, false, false, false, false },
             ClassCase { "\U0001F600", false, false, false, false, false },
         }) {
        std::u16string character = u16(c.character);
        EXPECT_EQ(isLetter(character), c.letter) << c.character;
        EXPECT_EQ(isLetterOnly(character), c.letterOnly) << c.character;
        EXPECT_EQ(isNumber(character), c.number) << c.character;
        EXPECT_EQ(isWhitespace(character), c.whitespace) << c.character;
        EXPECT_EQ(isUppercaseCharacter(character), c.uppercase) << c.character;
    }
    std::u16string loneSurrogate { char16_t(0xD800) };
    // Joined with ||, so a true answer from any of the three fails the check.
    EXPECT_FALSE(
        isLetter(loneSurrogate) || isLetterOnly(loneSurrogate) || isUppercaseCharacter(loneSurrogate));
}

TEST(CharacterClassesTest, LineFeedIsTheBareCharacterOnly)
{
    EXPECT_TRUE(isLineFeed(u"\n"));
    // CR LF is a single character here, so looking only for a line feed inside it would give the
    // wrong answer.
    EXPECT_FALSE(isLineFeed(u"\r\n"));
    EXPECT_FALSE(isLineFeed(u"\r"));
}

TEST(TrimmedTest, RemovesTheTrimSetFromBothEndsOnly)
{
    EXPECT_EQ(u8(trimmed(u16(" \t\n\r\u000B\u000C\u0085\u00A0\u2003\u2028\u2029a b\u3000 "))), "a b");
    EXPECT_EQ(u8(trimmed(u16("\u200Bx\u200B"))), "\u200Bx\u200B"); // zero-width space is not Zs
    EXPECT_EQ(u8(trimmed(u16("  \n "))), "");
}

TEST(CaseMappingTest, FullMappingIndependentOfLocale)
{
    // The text grows from 10 to 12 code units, so a mapping unit by unit would not do. The final i
    // becomes a plain I, not the dotted capital of Turkish.
    EXPECT_EQ(u8(uppercased(u16("stra\u00DFe \uFB01 i"))), "STRASSE FI I");
    EXPECT_EQ(u8(lowercased(u16("\u0130 I"))), "i\u0307 i");
    std::u16string lone { u'a', char16_t(0xDFFF) };
    // The surrogate passes through unchanged beside a mapped letter; the comparison stays in
    // UTF-16, which can hold it.
    EXPECT_EQ(uppercased(lone), (std::u16string { u'A', char16_t(0xDFFF) }));
}

} // namespace
} // namespace wordloom
