// SPDX-License-Identifier: MIT
#include "engine/TextTransformer.h"

#include "engine/tests/EngineTestText.h"

#include <gtest/gtest.h>

namespace wordloom {
namespace {

using testing::defaultTerms;
using testing::terms;
using testing::transformed;
using testing::u16;
using testing::u8;

// Pins both the names and their order in allTextTransformKinds. The names also serve as the input
// of textTransformKindFromRawValue, so renaming one changes which strings can be parsed back.
TEST(TextTransformKindTest, RawValuesAreTheDisplayNamesInListOrder)
{
    std::vector<std::string> names;
    for (TextTransformKind kind : allTextTransformKinds)
        names.push_back(u8(rawValue(kind)));
    EXPECT_EQ(names,
        (std::vector<std::string> {
            "Smart Case", "Title Case", "UPPERCASE", "lowercase", "Capitalize Words" }));
}

TEST(TextTransformKindTest, ConstructionFromRawValueIsExactAndCaseSensitive)
{
    for (TextTransformKind kind : allTextTransformKinds)
        EXPECT_EQ(textTransformKindFromRawValue(rawValue(kind)), kind);
    // Near misses: wrong case, a trailing space, an empty string and the enumerator's own name.
    // Each gives nullopt instead of falling back to some kind.
    for (auto raw : { u"title case", u"Uppercase", u"Title Case ", u"", u"smartCase" })
        EXPECT_EQ(textTransformKindFromRawValue(raw), std::nullopt) << u8(raw);
}

TEST(TextProtectionOptionsTest, EqualOnlyWhenAllSevenFieldsAre)
{
    TextProtectionOptions base;
    EXPECT_EQ(base, TextProtectionOptions {});
    // A field added to the options has to be added here as well, or the test will not notice when
    // the comparison leaves it out.
    bool TextProtectionOptions::*fields[] = { &TextProtectionOptions::preserveProtectedTerms,
        &TextProtectionOptions::preserveURLs, &TextProtectionOptions::preserveEmails,
        &TextProtectionOptions::preserveFilePaths, &TextProtectionOptions::preserveHashtagsAndMentions,
        &TextProtectionOptions::preserveCodeLikeTokens, &TextProtectionOptions::correctAllUppercaseProse };
    for (auto field : fields) {
        // A fresh copy on each round makes the two values differ in one field. Setting it to false
        // is a change only because each of these fields is true by default.
        TextProtectionOptions changed = base;
        changed.*field = false;
        EXPECT_NE(changed, base);
    }
}

TEST(CapitalizedWordTest, FirstCharacterUpperRestLower)
{
    struct Case {
        const char* input;
        const char* expected;
    };
    for (auto [input, expected] : { Case { "", "" }, Case { "hELLO", "Hello" }, Case { "iPhone", "Iphone" },
             Case { "ß", "SS" }, Case { "éCOLE", "École" }, Case { "e\u0301COLE", "E\u0301cole" },
             Case { "\u01C6emal", "\u01C4emal" } })
        EXPECT_EQ(u8(TextTransformer::capitalizedWord(u16(input))), expected) << input;
}

// Runs with a term list present, so the segmentation also has to cope with empty text and add
// nothing to it.
TEST(TextTransformerTest, EmptyTextStaysEmptyForEveryKind)
{
    for (TextTransformKind kind : allTextTransformKinds)
        EXPECT_EQ(transformed("", kind, defaultTerms()), "") << u8(rawValue(kind));
}

struct TransformCase {
    const char* input;
    TextTransformKind kind;
    const char* expected;
};

// The cases carry no term list: the test body supplies defaultTerms() and default options for all
// of them.
class DefaultTermsTransformTest : public ::testing::TestWithParam<TransformCase> { };

TEST_P(DefaultTermsTransformTest, MatchesExpected)
{
    auto const& [input, kind, expected] = GetParam();
    EXPECT_EQ(transformed(input, kind, defaultTerms()), expected);
}

using enum TextTransformKind;

// A term comes out in its list spelling whatever the kind, so "app store" gives "App Store" even
// in uppercase and lowercase. "u.s.a." is raised as ordinary text, because "U.S." followed by a
// letter is not a whole word. Capitalize Words starts a new word after an apostrophe, a hyphen or
// a digit, giving "Don'T", "E-Mail" and "3Rd", and keeps runs of spaces. The full stop after the
// address lies outside its span.
INSTANTIATE_TEST_SUITE_P(SimpleKinds, DefaultTermsTransformTest,
    ::testing::Values(TransformCase { "nasa USA", lowercase, "nasa USA" },
        TransformCase { "straße", uppercase, "STRASSE" },
        TransformCase { "app store", uppercase, "App Store" },
        TransformCase { "app store", lowercase, "App Store" },
        TransformCase { "APP STORE", capitalizeWords, "App Store" },
        TransformCase { "hello wORLD", capitalizeWords, "Hello World" },
        TransformCase { "don't stop", capitalizeWords, "Don'T Stop" },
        TransformCase { "e-mail 3rd", capitalizeWords, "E-Mail 3Rd" },
        TransformCase { "  two  spaces  ", capitalizeWords, "  Two  Spaces  " },
        TransformCase { "run `make ALL` now", capitalizeWords, "Run `make ALL` Now" },
        TransformCase {
            "see https://Example.com/Some/Path. ok", uppercase, "SEE https://Example.com/Some/Path. OK" },
        TransformCase { "mail Anna.B@Example.COM today", lowercase, "mail Anna.B@Example.COM today" },
        TransformCase { "open ~/Notes/Todo.TXT", uppercase, "OPEN ~/Notes/Todo.TXT" },
        TransformCase { "#HashTag and @SomeOne", lowercase, "#HashTag and @SomeOne" },
        TransformCase { "\u039F\u0394\u039F\u03A3", lowercase,
            "\u03BF\u03B4\u03BF\u03C2" }, // full mapping of the whole string: final sigma
        TransformCase { "the usa and the u.s.a.", uppercase, "THE USA AND THE U.S.A." }));

// Only Smart Case looks at preserveProtectedTerms; the other four kinds use the term list
// regardless. To turn terms off for those, a caller has to pass an empty list.
TEST(TextTransformerTest, TermsAreHonouredByEveryKindButSmartCaseWhenTheOptionIsOff)
{
    TextProtectionOptions options;
    options.preserveProtectedTerms = false;
    auto iphone = terms({ "iPhone" });
    EXPECT_EQ(transformed("ship the iphone now", uppercase, iphone, options), "SHIP THE iPhone NOW");
    EXPECT_EQ(transformed("ship the IPHONE now", lowercase, iphone, options), "ship the iPhone now");
    EXPECT_EQ(transformed("ship the IPHONE now", capitalizeWords, iphone, options), "Ship The iPhone Now");
    EXPECT_EQ(transformed("the iphone case", titleCase, iphone, options), "The iPhone Case");
    // 6 capitals in 13 letters is below the all-caps bound, so without protection "IPHONE" is
    // lowered as a shouted word.
    EXPECT_EQ(transformed("the IPHONE case", smartCase, iphone, options), "The iphone case");
    EXPECT_EQ(transformed("the IPHONE case", smartCase, iphone), "The iPhone case");
}

TEST(TextTransformerTest, SpansFollowTheirOwnOptions)
{
    std::string const text = "visit www.Example.com/Docs for more";
    TextProtectionOptions urlsOff;
    urlsOff.preserveURLs = false;
    EXPECT_EQ(transformed(text, uppercase), "VISIT www.Example.com/Docs FOR MORE");
    EXPECT_EQ(transformed(text, uppercase, {}, urlsOff), "VISIT WWW.EXAMPLE.COM/DOCS FOR MORE");
    // Unprotected, the address is one word to Title Case: its first letter is raised and the rest
    // lowered, including the parts after dots and the slash. "for" is a minor word and stays
    // lower.
    EXPECT_EQ(transformed(text, titleCase, {}, urlsOff), "Visit Www.example.com/docs for More");
}

TEST(TextTransformerTest, UncaseableInputPassesThroughUnchanged)
{
    std::u16string lone { u'a', char16_t(0xD800), u'b', char16_t(0xDC00), u' ', u'\uE000', u'x', u'\uE001' };
    std::u16string upper { u'A', char16_t(0xD800), u'B', char16_t(0xDC00), u' ', u'\uE000', u'X', u'\uE001' };
    EXPECT_EQ(TextTransformer {}.transform(lone, uppercase), upper);
    std::u16string loneLow { char16_t(0xDC00) };
    // A low surrogate alone has no case and no partner. It must come through masking, segmentation
    // and casing of each kind without being dropped or replaced.
    for (TextTransformKind kind : allTextTransformKinds)
        EXPECT_EQ(TextTransformer {}.transform(loneLow, kind), loneLow);
}

} // namespace
} // namespace wordloom
