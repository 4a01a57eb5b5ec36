// SPDX-License-Identifier: MIT
// The fast path and the step-by-step reference must give the same text for every input.

#include "engine/CharacterClasses.h"
#include "engine/SmartCase.h"
#include "engine/TextStatistics.h"
#include "engine/TextTransformer.h"
#include "engine/bench/MixedText.h"
#include "engine/fast/FastCaseSteps.h"
#include "engine/fast/FastStatistics.h"
#include "engine/fast/FastText.h"
#include "engine/fast/FastTransform.h"
#include "engine/fast/tests/HostileText.h"
#include "engine/tests/EngineTestText.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <algorithm>

namespace wordloom::fast {
namespace {

using testing::u16;
using testing::u8;

void assertSameForEveryKind(
    std::u16string const& text, std::vector<std::u16string> const& terms, TextProtectionOptions options)
{
    TextTransformer transformer { terms, options };
    for (TextTransformKind kind : allTextTransformKinds) {
        std::u16string expected = transformer.transformReference(text, kind);
        std::u16string actual = transformed(text, kind, terms, options);
        RC_ASSERT(u8(actual) == u8(expected));
        RC_ASSERT(actual == expected);
    }
}

RC_GTEST_PROP(FastTransform, equalsReferenceWithDefaultTerms, ())
{
    std::u16string text = *testing::hostileText(50);
    RC_TAG(text.empty() ? "empty" : "text");
    assertSameForEveryKind(text, testing::defaultTerms(), *testing::anyOptions());
}

RC_GTEST_PROP(FastTransform, equalsReferenceWithHostileTerms, ())
{
    std::u16string text = *testing::hostileText(40);
    auto terms = *rc::gen::container<std::vector<std::u16string>>(testing::hostileTerm());
    assertSameForEveryKind(text, terms, *testing::anyOptions());
}

RC_GTEST_PROP(FastTransform, equalsReferenceOnShoutedText, ())
{
    // Mostly capitals, so Smart Case takes its all-caps branch.
    std::u16string text = *testing::hostileText(40);
    std::u16string shouted;
    appendUppercased(shouted, text);
    assertSameForEveryKind(shouted, testing::defaultTerms(), testing::allProtections());
}

// Inputs where a second implementation most easily drifts from the reference.
TEST(FastTransform, equalsReferenceOnKnownTraps)
{
    std::vector<std::string> traps {
        "",
        "a",
        "\n",
        "\r\n",
        "hello world. this is fine",
        "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG.",
        "please call IBM ASAP",
        "the usa and us",
        "USB BUS U.S.A.",
        "welcome to acme llc and the mac app store",
        "see https://Example.com/A?b=C. and WWW.X.ORG",
        "mail a.b@EXAMPLE.org or @name #tag",
        "/Users/anna/Report.PDF ~/notes.txt C:\\Temp\\a.txt /usr/bin",
        "`code\nspan` `` `x`",
        "straße STRASSE ß",
        "İstanbul ıi",
        "ﬁne FINE",
        "ΟΔΟΣ ΟΔΟΣ. Σ",
        "e\xCC\x81t\xC3\xA9 cafe\xCC\x81",
        "\xEE\x80\x80"
        "0\xEE\x80\x81 user placeholder",
        "- first item\n12) twelve\n• dot",
        "I DON'T KNOW",
        "one\nof\nthe\n",
        "from here to there\r\nand back",
        "the iphone's case",
        "\xD8\x80"
        "http://x",
        "a\xE2\x80\x8D"
        "b \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD ok",
        "\xF0\x9F\x87\xBA\xF0\x9F\x87\xB8 usa",
    };
    for (std::string const& trap : traps) {
        std::u16string text = u16(trap);
        TextTransformer transformer { testing::defaultTerms(), testing::allProtections() };
        for (TextTransformKind kind : allTextTransformKinds)
            EXPECT_EQ(u8(transformed(text, kind, transformer.protectedTerms, transformer.protectionOptions)),
                u8(transformer.transformReference(text, kind)))
                << trap << " / " << u8(rawValue(kind));
    }
}

TEST(FastTransform, keepsLoneSurrogatesAsTheReferenceDoes)
{
    std::u16string text = u"ab\xD800 cd\xDC00 \xDC00\xD800 usa";
    TextTransformer transformer { testing::defaultTerms(), testing::allProtections() };
    for (TextTransformKind kind : allTextTransformKinds)
        EXPECT_EQ(transformed(text, kind, transformer.protectedTerms, transformer.protectionOptions),
            transformer.transformReference(text, kind));
}

// The benchmark's own text, long enough for every buffer and early exit of the fast path,
// mixed and shouted: what is measured there is also what the reference gives.
TEST(FastTransform, equalsReferenceOnTheBenchmarkText)
{
    std::u16string mixed = bench::mixedText(60000);
    std::u16string shouted;
    appendUppercased(shouted, mixed);
    TextTransformer transformer { bench::defaultProtectedTerms(), TextProtectionOptions {} };
    for (std::u16string const* text : { &mixed, &shouted }) {
        for (TextTransformKind kind : allTextTransformKinds)
            EXPECT_TRUE(transformed(*text, kind, transformer.protectedTerms, transformer.protectionOptions)
                == transformer.transformReference(*text, kind))
                << u8(rawValue(kind));
    }
}

// Long texts, where the capital count may stop early: the answer must still be the full count's.
TEST(FastSmartCase, decidesAllCapsProseOfLongTextsAsTheFullCount)
{
    auto repeated = [](std::u16string_view piece, std::size_t times) {
        std::u16string text;
        for (std::size_t i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    std::vector<std::u16string> texts {
        repeated(u"abc ", 750) + repeated(u"ABCDEFGHIJ ", 1800), // lowercase first, 95% capitals
        repeated(u"a", 3000) + repeated(u"A", 17000), // exactly 85% capitals
        repeated(u"a", 3001) + repeated(u"A", 16999), // just below
        repeated(u"The Quick \u00C9t\u00E9 fox. ", 2000), // ordinary mixed case
        repeated(u"\u00C9T\u00C9 \U0001D400X ", 3000) + repeated(u"b", 100),
    };
    for (std::u16string const& text : texts)
        EXPECT_EQ(isAllCapsProse(text), wordloom::isAllCapsProse(text)) << text.size();
}

// The counts step by step: line breaks made line feeds, then pieces, words and characters.
TextStatistics statisticsStepByStep(std::u16string_view text)
{
    std::u16string normalised;
    for (std::size_t i = 0; i < text.size(); ++i) {
        normalised.push_back(text[i] == u'\r' ? u'\n' : text[i]);
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    auto lines = static_cast<std::size_t>(std::count(normalised.begin(), normalised.end(), u'\n')) + 1;
    return { lines, wordsSeparatedByWhitespace(normalised).size(), characterCount(normalised) };
}

RC_GTEST_PROP(FastStatistics, equalsTheCountsStepByStep, ())
{
    std::u16string text = *testing::hostileText(60);
    RC_ASSERT(statistics(text) == statisticsStepByStep(text));
    RC_ASSERT(TextStatistics(text) == statisticsStepByStep(text));
}

} // namespace
} // namespace wordloom::fast
