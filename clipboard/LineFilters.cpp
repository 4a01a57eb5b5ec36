// SPDX-License-Identifier: MIT
// Lines Matching a Pattern and Lines Containing a text: the tools that keep some lines.
#include "clipboard/LineTools.h"

#include "clipboard/LineScan.h"

#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

namespace wordloom {

using namespace lines;

// ---- Matching Regex

struct LinePattern::Impl {
    std::unique_ptr<icu::RegexPattern> pattern;
};

LinePattern::LinePattern(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

LinePattern::LinePattern(LinePattern&&) noexcept = default;
LinePattern& LinePattern::operator=(LinePattern&&) noexcept = default;
LinePattern::~LinePattern() = default;

std::optional<LinePattern> LinePattern::compile(std::u16string_view pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        icu::UnicodeString(pattern.data(), static_cast<int32_t>(pattern.size())), 0, parseError, status));
    if (U_FAILURE(status) || !compiled)
        return std::nullopt;
    return LinePattern(std::make_unique<Impl>(Impl { std::move(compiled) }));
}

namespace {

UBool spendTimeUnit(void const* context, int32_t)
{
    auto* remaining = static_cast<int32_t*>(const_cast<void*>(context));
    return --*remaining > 0;
}

} // namespace

LinesMatchingResult linesMatching(std::u16string_view text, LinePattern const& pattern, MatchLimits limits)
{
    LineSplit split = splitLines(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.impl().pattern->matcher(status));
    if (U_FAILURE(status))
        return { std::nullopt, true };
    int32_t remaining = limits.timeUnitsPerText;
    matcher->setTimeLimit(limits.timeUnitsPerLine, status);
    matcher->setMatchCallback(spendTimeUnit, &remaining, status);

    std::vector<std::u16string_view> kept;
    for (auto line : split.lines) {
        auto alias = aliasOf(line);
        matcher->reset(alias);
        bool found = matcher->find(0, status);
        if (U_FAILURE(status))
            return { std::nullopt, true };
        if (found)
            kept.push_back(line);
    }
    if (kept.empty())
        return { std::nullopt, false };
    return { joinWithLineFeeds(kept), false };
}

// ---- Containing

namespace {

uint32_t caseFoldingOptions()
{
    std::string_view language = currentLocale().getLanguage();
    return language == "tr" || language == "az" ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT;
}

// Full case folding, recomposed so that a folded query cannot match half of a character.
icu::UnicodeString caselessForm(std::u16string_view text, uint32_t options, icu::Normalizer2 const& nfc)
{
    icu::UnicodeString folded(text.data(), static_cast<int32_t>(text.size()));
    folded.foldCase(options);
    UErrorCode status = U_ZERO_ERROR;
    if (nfc.isNormalized(folded, status) || U_FAILURE(status))
        return folded;
    return nfc.normalize(folded, status);
}

} // namespace

std::u16string linesContaining(std::u16string_view text, std::u16string_view query)
{
    LineSplit split = splitLines(text);
    UErrorCode status = U_ZERO_ERROR;
    icu::Normalizer2 const* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return {};
    uint32_t options = caseFoldingOptions();
    icu::UnicodeString foldedQuery = caselessForm(query, options, *nfc);

    std::vector<std::u16string_view> kept;
    for (auto line : split.lines) {
        icu::UnicodeString foldedLine = caselessForm(line, options, *nfc);
        if (viewOf(foldedLine).find(viewOf(foldedQuery)) != std::u16string_view::npos)
            kept.push_back(line);
    }
    return joinWithLineFeeds(kept);
}

} // namespace wordloom
