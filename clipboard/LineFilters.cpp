// SPDX-License-Identifier: MIT
// Lines Matching a Pattern and Lines Containing a text: the tools that keep some lines.
#include "clipboard/LineTools.h"

#include "clipboard/LineScan.h"
#include "clipboard/LineThreads.h"

#include <algorithm>
#include <atomic>
#include <vector>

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

// The time units of ICU's matcher for the whole text, drawn by every thread that tests a share
// of its lines. A line's units depend on that line alone (the matcher's clock starts again with
// each line), so the text is given up on exactly when the units of all its lines together
// reach the limit, or one line reaches its own: the same texts however the lines are shared
// out, and in whatever order the threads draw.
struct TextBudget {
    explicit TextBudget(int32_t units)
        : total(units)
    {
    }
    int64_t const total;
    std::atomic<int64_t> spent { 0 };
    // Set by the first thread to give up; the others stop testing lines, whose verdicts would
    // be thrown away.
    std::atomic<bool> givenUp { false };
};

UBool spendTimeUnit(void const* context, int32_t)
{
    auto* budget = static_cast<TextBudget*>(const_cast<void*>(context));
    return budget->spent.fetch_add(1, std::memory_order_relaxed) + 1 < budget->total;
}

// One matcher for some lines of a text, each tested on its own as the whole input, under the
// limits for a line and for the text.
class LineMatcher {
public:
    LineMatcher(LinePattern const& pattern, int32_t timeUnitsPerLine, TextBudget& budget)
        : m_matcher(pattern.impl().pattern->matcher(m_status))
        , m_budget(budget)
    {
        if (U_SUCCESS(m_status)) {
            m_matcher->setTimeLimit(timeUnitsPerLine, m_status);
            m_matcher->setMatchCallback(spendTimeUnit, &m_budget, m_status);
        }
        noteFailure();
    }
    LineMatcher(LineMatcher const&) = delete;
    LineMatcher& operator=(LineMatcher const&) = delete;

    bool gaveUp() const { return U_FAILURE(m_status); }

    // False as well once the matcher, or another testing the same text, gave up. The matcher
    // starts from the beginning of the line it was just given, as find(0) would after
    // resetting it once more.
    bool matches(std::u16string_view line)
    {
        if (gaveUp() || m_budget.givenUp.load(std::memory_order_relaxed))
            return false;
        m_line.setTo(false, line.data(), static_cast<int32_t>(line.size()));
        m_matcher->reset(m_line);
        bool found = m_matcher->find(m_status);
        noteFailure();
        return found && !gaveUp();
    }

private:
    void noteFailure()
    {
        if (gaveUp())
            m_budget.givenUp.store(true, std::memory_order_relaxed);
    }

    UErrorCode m_status { U_ZERO_ERROR };
    // A read-only view of the line being tested, the one string the matcher reads.
    icu::UnicodeString m_line;
    std::unique_ptr<icu::RegexMatcher> m_matcher;
    TextBudget& m_budget;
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
template<typename Visit> void forEachUtf16Line(std::string_view text, std::size_t blockBytes, Visit visit)
{
    forEachUtf16Block(text, blockBytes, [&](std::u16string_view block) {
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

// The text cut after line feeds into that many stretches of whole lines, about the same size
// (fewer where lines are long); an empty text is one empty stretch, its one empty line.
std::vector<std::string_view> stretchesOfLines(std::string_view text, std::size_t parts)
{
    std::vector<std::string_view> stretches;
    std::size_t start = 0;
    for (std::size_t part = 1; part < parts && start < text.size(); ++part) {
        std::size_t feed = findLineFeed(text, std::max(start, text.size() * part / parts));
        if (feed == std::string_view::npos)
            break;
        stretches.push_back(text.substr(start, feed + 1 - start));
        start = feed + 1;
    }
    if (start < text.size() || stretches.empty())
        stretches.push_back(text.substr(start));
    return stretches;
}

// The lines a filter keeps, each stretch of them decided on a thread of its own by
// select(stretch), the stretches' bits joined in order.
template<typename Select>
LineSelection selectInStretches(std::string_view text, std::size_t parts, Select const& select)
{
    auto const stretches = stretchesOfLines(text, parts);
    std::vector<LineSelection> selections(stretches.size());
    inParallel(stretches.size(), [&](std::size_t part) { selections[part] = select(stretches[part]); });
    LineSelection all = std::move(selections.front());
    for (std::size_t part = 1; part < selections.size(); ++part)
        all.append(selections[part]);
    return all;
}

// A thread pays for its start and its matcher from about a quarter of a megabyte of lines on
// (matching '\\d' over the first megabyte of the lines of cli/bench/peers.sh on 8 cores:
// 18 ms with a thread a megabyte, 13 ms with one a quarter; the whole 14 MB, 1M lines: 0.15 s
// on one thread, 0.07 s on eight).
std::size_t threadsForFiltering(std::size_t bytes)
{
    constexpr std::size_t bytesPerThread = std::size_t { 1 } << 18;
    constexpr std::size_t mostThreads = 8;
    return std::clamp<std::size_t>(bytes / bytesPerThread, 1, std::min(mostThreads, usableCores()));
}

} // namespace

LinesMatchingResult linesMatching(std::u16string_view text, LinePattern const& pattern, MatchLimits limits)
{
    TextBudget budget(limits.timeUnitsPerText);
    LineMatcher matcher(pattern, limits.timeUnitsPerLine, budget);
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
    return detail::selectLinesMatchingInParts(
        text, pattern, limits, utf16BlockBytes, threadsForFiltering(text.size()));
}

std::optional<LineSelection> detail::selectLinesMatchingInParts(std::string_view text,
    LinePattern const& pattern, MatchLimits limits, std::size_t blockBytes, std::size_t parts)
{
    TextBudget budget(limits.timeUnitsPerText);
    LineSelection selection = selectInStretches(text, parts, [&](std::string_view stretch) {
        LineMatcher matcher(pattern, limits.timeUnitsPerLine, budget);
        LineSelection kept;
        forEachUtf16Line(
            stretch, blockBytes, [&](std::u16string_view line) { kept.add(matcher.matches(line)); });
        return kept;
    });
    if (budget.givenUp.load())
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
    // The language points into the locale: it must outlive the comparison.
    icu::Locale const locale = currentLocale();
    std::string_view language = locale.getLanguage();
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
    return detail::selectLinesContainingInParts(
        text, query, utf16BlockBytes, threadsForFiltering(text.size()));
}

LineSelection detail::selectLinesContainingInParts(
    std::string_view text, std::u16string_view query, std::size_t blockBytes, std::size_t parts)
{
    CaselessQuery const caseless(query);
    return selectInStretches(text, parts, [&](std::string_view stretch) {
        LineSelection kept;
        forEachUtf16Line(stretch, blockBytes,
            [&](std::u16string_view line) { kept.add(caseless.usable() && caseless.isIn(line)); });
        return kept;
    });
}

} // namespace wordloom
