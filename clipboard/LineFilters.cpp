// SPDX-License-Identifier: MIT
// Lines Matching a Pattern and Lines Containing a text: the tools that keep some lines.
#include "clipboard/LineTools.h"

#include "clipboard/LineScan.h"
#include "clipboard/LineThreads.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace wordloom {

using namespace lines;

// ---- Matching Regex

namespace {

// Whether one character alone is a match, asked of ICU's matcher itself, so that a class
// holds exactly what ICU puts in it.
class CharacterVerdicts {
public:
    explicit CharacterVerdicts(icu::RegexPattern const& pattern)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_matcher.reset(pattern.matcher(status));
        if (U_FAILURE(status))
            m_matcher.reset();
    }

    // Nothing when the matcher cannot tell.
    std::optional<bool> matches(UChar32 character)
    {
        if (!m_matcher)
            return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString const alone(character);
        m_matcher->reset(alone);
        bool const found = m_matcher->find(status);
        if (U_FAILURE(status))
            return std::nullopt;
        return found;
    }

private:
    std::unique_ptr<icu::RegexMatcher> m_matcher;
};

} // namespace

struct LinePattern::Impl {
    std::unique_ptr<icu::RegexPattern> pattern;
    // For a pattern that matches one character whatever surrounds it, which ASCII characters
    // it matches: a line holds a match exactly when one of its characters alone is one.
    std::optional<std::array<bool, 128>> asciiClass;
    // Text every match holds, or nothing: a line without it is not given to ICU.
    std::u16string requiredText;
    std::string requiredUtf8;
    // Whether a match within a region of a block looks at nothing outside it, so that the
    // block can be given to the matcher once for all its lines.
    bool readsOnlyItsLine { false };
};

LinePattern::LinePattern(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

LinePattern::LinePattern(LinePattern&&) noexcept = default;
LinePattern& LinePattern::operator=(LinePattern&&) noexcept = default;
LinePattern::~LinePattern() = default;

namespace {

std::optional<std::array<bool, 128>> asciiMembers(icu::RegexPattern const& pattern)
{
    CharacterVerdicts verdicts(pattern);
    std::array<bool, 128> members {};
    for (UChar32 character = 0; character < 128; ++character) {
        auto verdict = verdicts.matches(character);
        if (!verdict)
            return std::nullopt;
        members[static_cast<std::size_t>(character)] = *verdict;
    }
    return members;
}

} // namespace

std::optional<LinePattern> LinePattern::compile(std::u16string_view pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        icu::UnicodeString(pattern.data(), static_cast<int32_t>(pattern.size())), 0, parseError, status));
    if (U_FAILURE(status) || !compiled)
        return std::nullopt;
    auto impl = std::make_unique<Impl>(Impl { std::move(compiled), std::nullopt, {}, {}, false });
    impl->readsOnlyItsLine = !detail::mayLookPastItsRegion(pattern);
    if (detail::isSingleCharacterClass(pattern))
        impl->asciiClass = asciiMembers(*impl->pattern);
    impl->requiredText = detail::requiredText(pattern);
    impl->requiredUtf8 = utf8FromUtf16(impl->requiredText);
    return LinePattern(std::move(impl));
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
        m_block = {};
        bool found = m_matcher->find(m_status);
        noteFailure();
        return found && !gaveUp();
    }

    // The same for a line of a block, the block given to the matcher once for all its lines and
    // each line tested as a region of it: what resetting the matcher for every line cost
    // (matching over mixed_corpus.py lines 1000000 on one core, best of 5 at load 9: '\\d{3}'
    // from 84 ms to 63 ms, '^\\s*$' from 80 ms to 57 ms). For a pattern that reads only its
    // region (LinePattern::Impl::readsOnlyItsLine); the clock starts again with each region.
    bool matchesIn(std::u16string_view block, std::u16string_view line)
    {
        if (gaveUp() || m_budget.givenUp.load(std::memory_order_relaxed))
            return false;
        // A new block can come in the same storage as the last: its first line tells.
        if (line.data() == block.data() || block.data() != m_block.data() || block.size() != m_block.size()) {
            m_block = block;
            m_line.setTo(false, block.data(), static_cast<int32_t>(block.size()));
            m_matcher->reset(m_line);
        }
        auto const start = static_cast<int64_t>(line.data() - block.data());
        m_matcher->region(start, start + static_cast<int64_t>(line.size()), m_status);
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
    // A read-only view of the line or block being tested, the one string the matcher reads.
    icu::UnicodeString m_line;
    std::u16string_view m_block;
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
            visit(block, block.substr(lineStart, feed - lineStart));
            lineStart = feed + 1;
        }
        // Only the last block can end without a line feed.
        if (lineStart < block.size())
            visit(block, block.substr(lineStart));
    });
    if (text.empty())
        visit(std::u16string_view(), std::u16string_view());
}

// The lines of forEachLine over a UTF-8 text, told whether each holds the required text and
// given in UTF-16 when it does: the search for the text runs over the whole stretch, and only
// the lines it finds are decoded and matched (the e-mail preset on one core, best of 3 at load
// 5 to 9: mixed_corpus.py lines 1000000 from 358 ms to 16 ms, prose of 10 MB from 319 ms to
// 44 ms; grep -P took 26 ms and 31 ms). A line passed over spends none of the text's time
// units, so a text whose lines without the text would have used them all up is now matched.
template<typename Visit>
void forEachLineHolding(std::string_view text, std::string_view required, Visit visit)
{
    std::u16string units;
    std::size_t next = text.find(required);
    forEachLine(text, [&](std::size_t, std::string_view line) {
        auto const start = static_cast<std::size_t>(line.data() - text.data());
        if (next != std::string_view::npos && next < start)
            next = text.find(required, start);
        // The first finding from the line on lies inside it when the line holds the text.
        if (next == std::string_view::npos || next + required.size() > start + line.size()) {
            visit(std::u16string_view(), false);
            return;
        }
        if (units.size() < line.size())
            units.resize(line.size());
        visit(std::u16string_view(units.data(), decodeWellFormedUtf8(line, units.data())), true);
    });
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
    std::u16string_view const required = pattern.impl().requiredText;
    forEachLine(text, [&](std::size_t, std::u16string_view line) {
        // Passed over as the filter passes over it, so that both give up on the same texts.
        if (line.find(required) != std::u16string_view::npos && matcher.matches(line))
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

namespace {

// The lines of a single-character pattern, tested on their UTF-8 without ICU's matcher: a
// table for ASCII, and ICU asked once about each other character met (matching '\\d' over
// mixed_corpus.py lines 1000000, best of 7 interleaved runs at load 11: 68.8 ms to 38.0 ms on
// one core, 32.6 ms to 26.8 ms on all; grep -P took 73 ms).
class CharacterClassLines {
public:
    CharacterClassLines(icu::RegexPattern const& pattern, std::array<bool, 128> const& ascii)
        : m_ascii(ascii)
        , m_verdicts(pattern)
    {
    }

    // Nothing when ICU could not tell about a character.
    std::optional<LineSelection> select(std::string_view stretch)
    {
        LineSelection kept;
        bool failed = false;
        forEachLine(stretch, [&](std::size_t, std::string_view line) {
            auto found = !failed ? holdsMember(line) : std::nullopt;
            failed = !found;
            kept.add(found.value_or(false));
        });
        if (failed)
            return std::nullopt;
        return kept;
    }

private:
    std::optional<bool> holdsMember(std::string_view line)
    {
        auto const* bytes = reinterpret_cast<unsigned char const*>(line.data());
        std::size_t const size = line.size();
        for (std::size_t i = 0; i < size;) {
            if (bytes[i] < 0x80) {
                if (m_ascii[bytes[i]])
                    return true;
                ++i;
                continue;
            }
            UChar32 character;
            U8_NEXT_UNSAFE(bytes, i, character);
            auto verdict = isMember(character);
            if (!verdict || *verdict)
                return verdict;
        }
        return false;
    }

    std::optional<bool> isMember(UChar32 character)
    {
        if (m_known.empty()) {
            m_known.assign(wordsForAllCharacters, 0);
            m_members.assign(wordsForAllCharacters, 0);
        }
        auto const word = static_cast<std::size_t>(character) / 64;
        std::uint64_t const bit = std::uint64_t { 1 } << (character % 64);
        if (m_known[word] & bit)
            return (m_members[word] & bit) != 0;
        auto verdict = m_verdicts.matches(character);
        if (verdict) {
            m_known[word] |= bit;
            if (*verdict)
                m_members[word] |= bit;
        }
        return verdict;
    }

    static constexpr std::size_t wordsForAllCharacters = (0x10FFFF + 64) / 64;
    std::array<bool, 128> const& m_ascii;
    CharacterVerdicts m_verdicts;
    std::vector<std::uint64_t> m_known;
    std::vector<std::uint64_t> m_members;
};

} // namespace

std::optional<LineSelection> detail::selectLinesMatchingInParts(std::string_view text,
    LinePattern const& pattern, MatchLimits limits, std::size_t blockBytes, std::size_t parts)
{
    if (auto const& ascii = pattern.impl().asciiClass) {
        std::atomic<bool> failed { false };
        LineSelection selection = selectInStretches(text, parts, [&](std::string_view stretch) {
            CharacterClassLines lines(*pattern.impl().pattern, *ascii);
            auto kept = lines.select(stretch);
            if (!kept)
                failed = true;
            return kept.value_or(LineSelection {});
        });
        if (failed)
            return std::nullopt;
        return selection;
    }
    TextBudget budget(limits.timeUnitsPerText);
    std::string_view const required = pattern.impl().requiredUtf8;
    bool const readsOnlyItsLine = pattern.impl().readsOnlyItsLine;
    LineSelection selection = selectInStretches(text, parts, [&](std::string_view stretch) {
        LineMatcher matcher(pattern, limits.timeUnitsPerLine, budget);
        LineSelection kept;
        if (required.empty())
            forEachUtf16Line(stretch, blockBytes, [&](std::u16string_view block, std::u16string_view line) {
                kept.add(readsOnlyItsLine ? matcher.matchesIn(block, line) : matcher.matches(line));
            });
        else
            forEachLineHolding(stretch, required,
                [&](std::u16string_view line, bool holds) { kept.add(holds && matcher.matches(line)); });
        return kept;
    });
    if (budget.givenUp.load())
        return std::nullopt;
    return selection;
}

// Kept lines that follow one another go out as one piece, with the line feeds between them
// as they stand in the text, instead of a copy a line (matching '\\d' over mixed_corpus.py
// lines 1000000, best of 7 interleaved runs at load 11: 38.0 ms to 34.5 ms on one core, 26.8 ms
// to 23.4 ms on all).
void streamSelectedLines(std::string_view text, LineSelection const& selection, ByteSink const& sink)
{
    StreamedBytes result(sink);
    KeptLines kept(result);
    std::size_t runStart = 0;
    std::size_t runEnd = 0;
    bool inRun = false;
    auto endRun = [&] {
        if (inRun)
            kept.keep(text.substr(runStart, runEnd - runStart));
        inRun = false;
    };
    forEachLine(text, [&](std::size_t index, std::string_view line) {
        if (!selection.kept(index)) {
            endRun();
            return;
        }
        auto const start = static_cast<std::size_t>(line.data() - text.data());
        if (!inRun)
            runStart = start;
        runEnd = start + line.size();
        inRun = true;
    });
    endRun();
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
        forEachUtf16Line(stretch, blockBytes, [&](std::u16string_view, std::u16string_view line) {
            kept.add(caseless.usable() && caseless.isIn(line));
        });
        return kept;
    });
}

} // namespace wordloom
