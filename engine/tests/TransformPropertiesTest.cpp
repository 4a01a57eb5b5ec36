// SPDX-License-Identifier: MIT
// Properties every transform must keep, over generated mixed text: words, shouting, links,
// addresses, paths, tags, code, protected terms in any case, accents, emoji, lone surrogates.
#include "engine/CharacterClasses.h"
#include "engine/ProtectedSpans.h"
#include "engine/TextTransformer.h"

#include "engine/tests/EngineTestText.h"
#include "engine/tests/ProtectedSequence.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <unicode/utf16.h>

#include <cstdio>

namespace wordloom {

std::ostream& operator<<(std::ostream& stream, TextProtectionOptions const& options)
{
    return stream << "{terms " << options.preserveProtectedTerms << ", urls " << options.preserveURLs
                  << ", emails " << options.preserveEmails << ", paths " << options.preserveFilePaths
                  << ", tags " << options.preserveHashtagsAndMentions << ", code "
                  << options.preserveCodeLikeTokens << ", prose " << options.correctAllUppercaseProse << "}";
}

namespace {

using Strings = std::vector<std::u16string>;
using testing::protectedSequence;

// Generated text shown on failure: printable ASCII as is, everything else escaped.
std::string escaped(std::u16string_view text)
{
    std::string shown;
    char buffer[12];
    for (char16_t unit : text) {
        if (unit >= 0x20 && unit < 0x7F && unit != u'\\') {
            shown.push_back(static_cast<char>(unit));
            continue;
        }
        std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(unit));
        shown += buffer;
    }
    return shown;
}

std::string escaped(Strings const& texts)
{
    std::string shown = "[";
    for (auto const& text : texts)
        shown += " \"" + escaped(text) + "\"";
    return shown + " ]";
}

// Letters whose case mapping keeps the length of the text and the shape of its characters.
Strings const& regularFragments()
{
    static Strings const fragments {
        u"hello",
        u"World",
        u"iPhone",
        u"McDonald",
        u"don't",
        u"e-mail",
        u"3rd",
        u"the",
        u"of",
        u"and",
        u"a",
        u"up",
        u"to",
        u"NASA",
        u"ASAP",
        u"THE",
        u"OF",
        u"HELLO",
        u"I",
        u"ABC123",
        u"NASA's",
        u"https://Example.com/Path",
        u"www.Site.ORG/x?y=Z.",
        u"http://a.b",
        u"HTTPS://X.IO/A",
        u"Anna.B@Example.COM",
        u"x_y@mail.io",
        u"/Users/anna/Doc.PDF",
        u"~/notes.txt",
        u"C:\\Temp\\a.txt",
        u"/tmp",
        u"/usr/bin",
        u"/users",
        u"~",
        u"#Tag",
        u"@Name_1",
        u"#",
        u"@",
        u"`Code Here`",
        u"`",
        u"iphone",
        u"IPHONE",
        u"app store",
        u"APP STORE",
        u"App",
        u"llc",
        u"u.s.",
        u"USA",
        u"us",
        u"macos",
        u"\u00E9cole",
        u"\u00C9COLE",
        u"\u00FCber",
        u"\u00DCBER",
        u"\u03A3\u039F\u03A6\u0399\u0391\u03A3",
        u"\u03C3\u03BF\u03C6\u03AF\u03B1",
        u"\u00F1and\u00FA",
        u"\u65E5\u672C",
        u"e\u0301",
        u"A\u0308",
        u"\u0301",
        u"\U0001F600",
        u"\U0001F1E9\U0001F1EA",
        u"\U0001F468\u200D\U0001F469\u200D\U0001F467",
        u"\U0001F44D\U0001F3FD",
        std::u16string(1, char16_t(0xD800)),
        std::u16string(1, char16_t(0xDC00)),
        u"\uE001",
        u"\uF8FF",
        u" ",
        u"  ",
        u" ",
        u" ",
        u"\n",
        u"\r\n",
        u"\r",
        u"\t",
        u". ",
        u"! ",
        u"? ",
        u"\u2026 ",
        u", ",
        u"- ",
        u"1. ",
        u"2) ",
        u"\u2022 ",
        u"'",
        u"-",
        u"\"",
        u"(",
        u")",
        u":",
        u"0",
        u"42",
    };
    return fragments;
}

// Letters whose uppercase form is longer: 'ß' -> "SS", 'ﬁ' -> "FI", 'ŉ' -> "ʼN".
Strings const& longerUppercaseFragments()
{
    static Strings const fragments { u"stra\u00DFe", u"\u00DF", u"\uFB01le", u"\u0149" };
    return fragments;
}

// 'İ' lowers into 'i' and a combining dot: one character, two scalars.
Strings const& markMakingFragments()
{
    static Strings const fragments { u"\u0130stanbul", u"\u0130" };
    return fragments;
}

enum class Letters {
    lengthKeeping,
    withLongerUppercase,
    all,
};

Strings const& termPool()
{
    static Strings const pool = [] {
        Strings terms = testing::defaultTerms();
        terms.insert(terms.end(), { u"App", u"McDonald", u"e-mail", u"hello world", u"Tag" });
        return terms;
    }();
    return pool;
}

std::u16string joined(Strings const& pieces)
{
    std::u16string text;
    for (auto const& piece : pieces)
        text += piece;
    return text;
}

std::u16string joinedBySpaces(Strings const& pieces)
{
    std::u16string text;
    for (auto const& piece : pieces)
        text += piece + u" ";
    return text;
}

// Whether fragments may touch: "/users" + "App", or an address glued to a path.
enum class Joints {
    touching,
    spaced,
};

rc::Gen<std::u16string> mixedText(Letters letters, Joints joints = Joints::touching)
{
    Strings pool = regularFragments();
    if (letters != Letters::lengthKeeping)
        pool.insert(pool.end(), longerUppercaseFragments().begin(), longerUppercaseFragments().end());
    if (letters == Letters::all)
        pool.insert(pool.end(), markMakingFragments().begin(), markMakingFragments().end());
    return rc::gen::map(rc::gen::container<Strings>(rc::gen::elementOf(pool)),
        joints == Joints::spaced ? joinedBySpaces : joined);
}

rc::Gen<TextProtectionOptions> anyOptions()
{
    return rc::gen::map(rc::gen::inRange(0, 128), [](int bits) {
        auto bit = [bits](int index) { return (bits >> index & 1) != 0; };
        return TextProtectionOptions { bit(0), bit(1), bit(2), bit(3), bit(4), bit(5), bit(6) };
    });
}

rc::Gen<Strings> anyTerms()
{
    return rc::gen::container<Strings>(rc::gen::elementOf(termPool()));
}

// The transform users get, which must also be what the step-by-step reference gives.
std::u16string transformedBothWays(
    TextTransformer const& transformer, std::u16string_view text, TextTransformKind kind)
{
    std::u16string result = transformer.transform(text, kind);
    RC_ASSERT(result == transformer.transformReference(text, kind));
    return result;
}

rc::Gen<TextTransformKind> anyKind()
{
    return rc::gen::elementOf(allTextTransformKinds);
}

std::u16string withoutPlaceholderStarts(std::u16string text)
{
    for (char16_t& unit : text) {
        if (unit == placeholderStart)
            unit = u'x';
    }
    return text;
}

RC_GTEST_PROP(ProtectedSpansProperties, RestoringAfterMaskingGivesTheInputBack, ())
{
    std::u16string text = *mixedText(Letters::all);
    TextProtectionOptions options = *anyOptions();
    MaskedText masked = maskProtectedSpans(text, options);
    RC_ASSERT(restorePlaceholders(masked.text, masked.placeholders) == text);
}

RC_GTEST_PROP(ProtectedSpansProperties, RoundTripHoldsForArbitraryCodeUnits, (std::vector<uint16_t> units))
{
    std::u16string text(units.begin(), units.end());
    text = withoutPlaceholderStarts(std::move(text));
    MaskedText masked = maskProtectedSpans(text, TextProtectionOptions {});
    RC_ASSERT(restorePlaceholders(masked.text, masked.placeholders) == text);
    for (TextTransformKind kind : allTextTransformKinds)
        transformedBothWays(TextTransformer { termPool(), TextProtectionOptions {} }, text, kind);
}

RC_GTEST_PROP(TransformProperties, ProtectedTextComesOutUnchangedAndInOrder, ())
{
    std::u16string text = *mixedText(Letters::all);
    TextTransformer transformer { *anyTerms(), *anyOptions() };
    RC_LOG() << "text " << escaped(text) << " terms " << escaped(transformer.protectedTerms) << '\n';
    TextTransformKind kind = *anyKind();
    std::u16string output = transformedBothWays(transformer, text, kind);
    std::size_t cursor = 0;
    for (auto const& expected : protectedSequence(text, transformer, kind)) {
        std::size_t found = output.find(expected, cursor);
        RC_ASSERT(found != std::u16string::npos);
        cursor = found + expected.size();
    }
}

// A second pass masks spans anew, so idempotence holds only where the first pass cannot change
// what the detectors see: after 'İ' became 'i' and a combining dot an e-mail match can end
// between the two and is skipped; an address glued to 'ß' grows by the "SS" it became; a path
// that swallowed an address placeholder is skipped whole and hides a drive path behind it until
// that text has been recased. Hence no 'İ' and a space after every fragment here.
RC_GTEST_PROP(TransformProperties, UppercaseAndLowercaseAreIdempotent, ())
{
    std::u16string text = *mixedText(Letters::withLongerUppercase, Joints::spaced);
    TextTransformer transformer { *anyTerms(), *anyOptions() };
    RC_LOG() << "text " << escaped(text) << " terms " << escaped(transformer.protectedTerms) << '\n';
    for (TextTransformKind kind : { TextTransformKind::uppercase, TextTransformKind::lowercase }) {
        std::u16string once = transformedBothWays(transformer, text, kind);
        RC_LOG() << "once " << escaped(once) << '\n';
        RC_ASSERT(transformedBothWays(transformer, once, kind) == once);
    }
}

// Raising a first letter such as 'ß' gives "SS", which a second pass turns into "Ss", so Title
// Case is idempotent only over letters whose uppercase form is one letter. Fragments are spaced
// as above, and because "/usersApp" becomes "/Usersapp", in which a second pass finds the path
// "/Users" and then the term "App" right after it.
RC_GTEST_PROP(TransformProperties, TitleCaseIsIdempotent, ())
{
    std::u16string text = *mixedText(Letters::lengthKeeping, Joints::spaced);
    TextTransformer transformer { *anyTerms(), *anyOptions() };
    RC_LOG() << "text " << escaped(text) << " terms " << escaped(transformer.protectedTerms) << '\n';
    std::u16string once = transformedBothWays(transformer, text, TextTransformKind::titleCase);
    RC_LOG() << "once " << escaped(once) << '\n';
    RC_ASSERT(transformedBothWays(transformer, once, TextTransformKind::titleCase) == once);
}

// With length-keeping letters every character must stay where it was: nothing is inserted
// into a character and no surrogate pair is taken apart or made.
RC_GTEST_PROP(TransformProperties, NoTransformSplitsACharacterOrASurrogatePair, ())
{
    std::u16string text = *mixedText(Letters::lengthKeeping);
    TextTransformer transformer { *anyTerms(), *anyOptions() };
    RC_LOG() << "text " << escaped(text) << " terms " << escaped(transformer.protectedTerms) << '\n';
    TextTransformKind kind = *anyKind();
    std::u16string output = transformedBothWays(transformer, text, kind);
    RC_ASSERT(output.size() == text.size());
    RC_ASSERT(characterBoundaries(output) == characterBoundaries(text));
    for (std::size_t i = 0; i < text.size(); ++i) {
        RC_ASSERT(U16_IS_LEAD(output[i]) == U16_IS_LEAD(text[i]));
        RC_ASSERT(U16_IS_TRAIL(output[i]) == U16_IS_TRAIL(text[i]));
    }
}

} // namespace
} // namespace wordloom
