// SPDX-License-Identifier: MIT
// Lines Matching a Pattern and Lines Containing a text: the tools that keep some lines.
#include "clipboard/LineTools.h"

#include "clipboard/LineScan.h"

#include <algorithm>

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

// One matcher for all the lines of a text, each tested on its own as the whole input, under
// the limits for a line and for the text.
class LineMatcher {
public:
    LineMatcher(LinePattern const& pattern, MatchLimits limits)
        : m_matcher(pattern.impl().pattern->matcher(m_status))
        , m_remaining(limits.timeUnitsPerText)
    {
        if (U_FAILURE(m_status))
            return;
        m_matcher->setTimeLimit(limits.timeUnitsPerLine, m_status);
        m_matcher->setMatchCallback(spendTimeUnit, &m_remaining, m_status);
    }
    LineMatcher(LineMatcher const&) = delete;
    LineMatcher& operator=(LineMatcher const&) = delete;

    bool gaveUp() const { return U_FAILURE(m_status); }

    // False as well once the matcher gave up. The matcher starts from the beginning of the
    // line it was just given, as find(0) would after resetting it once more.
    bool matches(std::u16string_view line)
    {
        if (gaveUp())
            return false;
        m_line.setTo(false, line.data(), static_cast<int32_t>(line.size()));
        m_matcher->reset(m_line);
        return m_matcher->find(m_status) && !gaveUp();
    }

private:
    UErrorCode m_status { U_ZERO_ERROR };
    // A read-only view of the line being tested, the one string the matcher reads.
    icu::UnicodeString m_line;
    std::unique_ptr<icu::RegexMatcher> m_matcher;
    int32_t m_remaining;
};

// Kept lines joined by line feeds, with no newline after the last.
template<typename Out> class KeptLines {
public:
    explicit KeptLines(Out& out)
        : m_out(out)
    {
    }
    void keep(std::basic_string_view<typename Out::Unit> line)
    {
        if (m_any)
            m_out.append(typename Out::Unit('\n'));
        m_out.append(line);
        m_any = true;
    }
    bool any() const { return m_any; }

private:
    Out& m_out;
    bool m_any { false };
};

// The lines of forEachLine over a UTF-8 text, each in UTF-16 for ICU.
template<typename Visit> void forEachUtf16Line(std::string_view text, Visit visit)
{
    forEachUtf16Block(text, utf16BlockBytes, [&](std::u16string_view block) {
        std::size_t lineStart = 0;
        for (std::size_t feed = findLineFeed(block, 0); feed != std::u16string_view::npos;
             feed = findLineFeed(block, lineStart)) {
            visit(block.substr(lineStart, feed - lineStart));
            lineStart = feed + 1;
        }
        // Only the last block can end without a line feed.
        if (lineStart < block.size())
            visit(block.substr(lineStart));
    });
    if (text.empty())
        visit(std::u16string_view());
}

} // namespace

LinesMatchingResult linesMatching(std::u16string_view text, LinePattern const& pattern, MatchLimits limits)
{
    LineMatcher matcher(pattern, limits);
    WholeResult result(0);
    KeptLines kept(result);
    forEachLine(text, [&](std::size_t, std::u16string_view line) {
        if (matcher.matches(line))
            kept.keep(line);
    });
    if (matcher.gaveUp())
        return { std::nullopt, true };
    if (!kept.any())
        return { std::nullopt, false };
    return { result.take(), false };
}

std::optional<LineSelection> selectLinesMatching(
    std::string_view text, LinePattern const& pattern, MatchLimits limits)
{
    LineMatcher matcher(pattern, limits);
    LineSelection selection;
    forEachUtf16Line(text, [&](std::u16string_view line) { selection.add(matcher.matches(line)); });
    if (matcher.gaveUp())
        return std::nullopt;
    return selection;
}

void streamSelectedLines(std::string_view text, LineSelection const& selection, ByteSink const& sink)
{
    StreamedBytes result(sink);
    KeptLines kept(result);
    forEachLine(text, [&](std::size_t index, std::string_view line) {
        if (selection.kept(index))
            kept.keep(line);
    });
    result.finish();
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

namespace {

// Case folding and recomposition of the query once, of each line as it is tested.
class CaselessQuery {
public:
    explicit CaselessQuery(std::u16string_view query)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_nfc = icu::Normalizer2::getNFCInstance(status);
        if (U_FAILURE(status))
            m_nfc = nullptr;
        if (m_nfc)
            m_folded = caselessForm(query, m_options, *m_nfc);
    }
    bool usable() const { return m_nfc != nullptr; }
    bool isIn(std::u16string_view line) const
    {
        icu::UnicodeString foldedLine = caselessForm(line, m_options, *m_nfc);
        return viewOf(foldedLine).find(viewOf(m_folded)) != std::u16string_view::npos;
    }

private:
    icu::Normalizer2 const* m_nfc { nullptr };
    uint32_t m_options { caseFoldingOptions() };
    icu::UnicodeString m_folded;
};

} // namespace

std::u16string linesContaining(std::u16string_view text, std::u16string_view query)
{
    CaselessQuery caseless(query);
    if (!caseless.usable())
        return {};
    WholeResult result(0);
    KeptLines kept(result);
    forEachLine(text, [&](std::size_t, std::u16string_view line) {
        if (caseless.isIn(line))
            kept.keep(line);
    });
    return result.take();
}

LineSelection selectLinesContaining(std::string_view text, std::u16string_view query)
{
    CaselessQuery caseless(query);
    LineSelection selection;
    forEachUtf16Line(
        text, [&](std::u16string_view line) { selection.add(caseless.usable() && caseless.isIn(line)); });
    return selection;
}

} // namespace wordloom
