// SPDX-License-Identifier: MIT
// Properties every transform must keep, over generated mixed text: words, shouting, links,
// addresses, paths, tags, code, protected terms in any case, accents, emoji, lone surrogates.
#include "engine/CharacterClasses.h"
#include "engine/ProtectedSpans.h"
#include "engine/TextTransformer.h"

#include "engine/tests/EngineTestText.h"
#include "engine/tests/HostileText.h"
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
using testing::anyOptions;
using testing::hostileText;
using testing::Joints;
using testing::mustStayUnchanged;
using testing::Pieces;

// Every family of letters; the line tools' units are left to the line tools.
constexpr Pieces everyLetter = Pieces::lengthKeeping | Pieces::longerUppercase | Pieces::markMaking;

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

Strings const& termPool()
{
    static Strings const pool = [] {
        Strings terms = testing::defaultTerms();
        terms.insert(terms.end(), { u"App", u"McDonald", u"e-mail", u"hello world", u"Tag" });
        return terms;
    }();
    return pool;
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
    std::u16string text = *hostileText(everyLetter);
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
    testing::DescribedText described = *testing::describedText();
    TextTransformer transformer { testing::describedTerms(), *anyOptions() };
    TextTransformKind kind = *anyKind();
    RC_LOG() << "text " << escaped(described.text) << " kind " << static_cast<int>(kind) << '\n';
    std::u16string output = transformedBothWays(transformer, described.text, kind);
    std::size_t cursor = 0;
    for (auto const& expected : mustStayUnchanged(described, transformer.protectionOptions, kind)) {
        RC_LOG() << "expected " << escaped(expected) << " in " << escaped(output) << '\n';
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
    std::u16string text = *hostileText(Pieces::lengthKeeping | Pieces::longerUppercase, Joints::spaced);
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
    std::u16string text = *hostileText(Pieces::lengthKeeping, Joints::spaced);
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
    std::u16string text = *hostileText(Pieces::lengthKeeping);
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
