// SPDX-License-Identifier: MIT
#include "engine/SmartCase.h"

#include "engine/tests/EngineTestText.h"

#include <gtest/gtest.h>

namespace wordloom {
namespace {

using testing::defaultTerms;
using testing::terms;
using testing::u16;
using testing::u8;

// Starts from the default options, in which all protections are on, and changes one field. The
// rest of the pipeline therefore still runs as it does for a default call.
TextProtectionOptions with(bool TextProtectionOptions::*field, bool value)
{
    TextProtectionOptions options;
    options.*field = value;
    return options;
}

// The last two members have initialisers, so a case with two strings runs with no terms and
// default options. The order of the members must match the structured binding in the test body.
struct SmartCase {
    const char* input;
    const char* expected;
    std::vector<std::u16string> termList {};
    TextProtectionOptions options {};
};

class SmartCasedTest : public ::testing::TestWithParam<SmartCase> { };

// Each case goes through the free function and through TextTransformer, so the two ways into Smart
// Case cannot drift apart unnoticed.
TEST_P(SmartCasedTest, MatchesExpected)
{
    auto const& [input, expected, termList, options] = GetParam();
    EXPECT_EQ(u8(smartCased(u16(input), termList, options)), expected);
    EXPECT_EQ(u8(TextTransformer { termList, options }.transform(u16(input), TextTransformKind::smartCase)),
        expected);
}

constexpr auto correctProse = &TextProtectionOptions::correctAllUppercaseProse;
constexpr auto keepTerms = &TextProtectionOptions::preserveProtectedTerms;

// A sentence start stays pending until a letter uses it up. Digits do not, which gives "3Pm" and
// "3.5 Dollars", and neither does a protected term or address, so the capital moves on to "Is". A
// full stop inside "e.g." also starts a sentence. A lone line feed does so too, but the pair \r\n
// does not. "HELLO world" has 5 capitals in 10 letters, too few for all-caps prose, so its shouted
// word is lowered first.
INSTANTIATE_TEST_SUITE_P(Sentences, SmartCasedTest,
    ::testing::Values(SmartCase { "", "" },
        SmartCase { "hello world. this is fine", "Hello world. This is fine" },
        SmartCase { "hello\nworld", "Hello\nWorld" }, SmartCase { "hello\r\nworld", "Hello\r\nworld" },
        SmartCase { "HELLO world", "Hello world" },
        SmartCase { "wait! really? yes\u2026 ok", "Wait! Really? Yes\u2026 Ok" },
        SmartCase { "\"hello\" she said", "\"Hello\" she said" }, SmartCase { "3pm meeting", "3Pm meeting" },
        SmartCase { "see e.g. this", "See e.G. This" },
        SmartCase { "it costs 3.5 dollars", "It costs 3.5 Dollars" }, SmartCase { "don't GO", "Don't go" },
        SmartCase { "macOS is great", "macOS Is great", terms({ "macOS" }) },
        SmartCase { "https://Example.com/Path is here", "https://Example.com/Path Is here" }));

// A marker leaves the sentence start pending for the word after it. In "-dash 1.5x 2 items" the
// capitals come from the start of the text and the full stop in 1.5, and "items" stays lower
// because nothing restarted a sentence.
INSTANTIATE_TEST_SUITE_P(ListMarkers, SmartCasedTest,
    ::testing::Values(SmartCase { "- first item", "- First item" }, SmartCase { "12) twelve", "12) Twelve" },
        SmartCase { "1. one\n2. two\n\u2022 three\n* four\n\u2013 five\n\u2014 six",
            "1. One\n2. Two\n\u2022 Three\n* Four\n\u2013 Five\n\u2014 Six" },
        // Not markers: no space after the punctuation, or no punctuation after the digits.
        SmartCase { "-dash 1.5x 2 items", "-Dash 1.5X 2 items" }, SmartCase { "12", "12" },
        SmartCase { "-", "-" }, SmartCase { "7.", "7." }));

// The share of capitals picks the path. "TO GO" has four letters, all capitals, so its words are
// capitalised and minor words lowered, except at a sentence start: "GO TO" gives "Go to". "ABC" is
// too short for that and is lowered, then sentence-cased. "please call IBM ASAP" has 7 capitals in
// 17 letters, so its shouted words are lowered unless a term protects them or the correction is
// off.
INSTANTIATE_TEST_SUITE_P(ShoutedText, SmartCasedTest,
    ::testing::Values(SmartCase { "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG.",
                          "The Quick Brown Fox Jumps Over the Lazy Dog." },
        SmartCase { "please call IBM ASAP", "Please call ibm asap" },
        SmartCase { "please call IBM ASAP", "Please call IBM asap", terms({ "IBM" }) },
        SmartCase { "please call IBM ASAP", "Please call IBM ASAP", {}, with(correctProse, false) },
        SmartCase { "ABC", "Abc" }, SmartCase { "TO GO", "To Go" }, SmartCase { "GO TO", "Go to" },
        SmartCase { "I DON'T KNOW", "I Don'T Know" }, SmartCase { "STOP. THE END", "Stop. The End" },
        SmartCase { "NASA's probe", "Nasa's probe" }, SmartCase { "ABC123 ABCdef", "Abc123 ABCdef" },
        // 'ß' is no capital, so that word is not shouted.
        SmartCase { "STRASSE UND STRAßE", "Strasse Und STRAßE" },
        // A shouted word right after a placeholder is left as typed.
        SmartCase { "see `x`ABC and NASA", "See `x`ABC and nasa" }));

// A term at a sentence start keeps its own spelling and passes the capital on, so "iPhone" is
// followed by "Users". With the option off, "llc" is ordinary text and stays as typed.
INSTANTIATE_TEST_SUITE_P(Terms, SmartCasedTest,
    ::testing::Values(SmartCase { "welcome to acme llc and the mac app store",
                          "Welcome to acme LLC and the mac App Store", defaultTerms() },
        SmartCase { "welcome to acme llc", "Welcome to acme llc", defaultTerms(), with(keepTerms, false) },
        SmartCase { "iphone users. ipad too", "iPhone Users. iPad Too", defaultTerms() }));

// The bound is inclusive: 16 of 20 is 0.80 and fails. Digits and spaces are left out of the count,
// so "A1B2C3D4" has just enough letters. The titlecase digraph U+01C5 does not count as a capital.
TEST(IsAllCapsProseTest, ThresholdIsEightyFivePercentOfAtLeastFourLetters)
{
    struct Case {
        const char* text;
        bool expected;
    };
    // 17 of 20 letters are capitals: exactly 0.85.
    for (auto [text, expected] : { Case { "ABCDEFGHIJKLMNOPQrst", true },
             Case { "ABCDEFGHIJKLMNOPqrst", false }, Case { "ABC", false }, Case { "AB CD", true },
             Case { "A1B2C3D4", true }, Case { "1234 !!", false }, Case { "\u00C9COLE", true },
             Case { "\u01C5\u01C5\u01C5\u01C5", false } })
        EXPECT_EQ(isAllCapsProse(u16(text)), expected) << text;
}

// Runs the steps on their own, without masking. An apostrophe ends a word, so the T of "DON'T" is
// capitalised separately, and lowering spares the single letter "I". Minor words keep their
// capital at the start of the text, after a full stop and after a line feed. Sentence casing
// lowers the rest of the first word but leaves "wORLD" alone.
TEST(SmartCaseStepsTest, ShoutedWordsAreCapitalisedOnlyWhenEveryLetterIsACapital)
{
    EXPECT_EQ(u8(capitalizeShoutedWords(u16("HELLO World DON'T"))), "Hello World Don'T");
    EXPECT_EQ(u8(lowercaseShoutedWords(u16("SAY HI TO I AND NASA's"))), "say hi to I and nasa's");
    EXPECT_EQ(u8(lowercaseMinorWords(u16("The Way Of The World. The End\nOf It"))),
        "The Way of the World. The End\nOf It");
    EXPECT_EQ(u8(sentenceCased(u16("hELLO wORLD"))), "Hello wORLD");
}

TEST(SmartCaseTest, TermPlaceholdersNeverCollideWithManySpans)
{
    // 10001 tags take the numbers 0 to 10000, which reaches the usual first number for terms.
    // Spans are numbered from the end, so "#t0" holds 10000. A clash would corrupt either that tag
    // or "iPhone", which is why both ends of the result are checked.
    std::string text;
    for (int i = 0; i < 10001; ++i)
        text += "#t" + std::to_string(i) + " ";
    text += "the iphone";
    std::string result = u8(smartCased(u16(text), terms({ "iPhone" }), {}));
    EXPECT_EQ(result.substr(0, 8), "#t0 #t1 ");
    std::string const ending = "#t10000 The iPhone";
    EXPECT_EQ(result.substr(result.size() - ending.size()), ending);
}

} // namespace
} // namespace wordloom
