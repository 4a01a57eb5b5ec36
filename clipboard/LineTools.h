// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wordloom {

// The lines of a text. The views point into the text that was split, which must outlive them.
struct LineSplit {
    std::vector<std::u16string_view> lines;
    bool trailingNewline { false };
};

// Only LF separates lines: the CR of a CR LF pair stays at the end of its line.
LineSplit splitLines(std::u16string_view text);
std::u16string joinLines(std::span<std::u16string_view const> lines, bool trailingNewline);

// Tab and the space separators (Zs).
bool isSpacesClass(char16_t c);
// The separators (Z*), U+000A to U+000D and U+0085.
bool isSpacesAndNewlinesClass(char16_t c);
std::u16string_view trimmedSpaces(std::u16string_view text);
std::u16string_view trimmedSpacesAndNewlines(std::u16string_view text);
bool isBlankLine(std::u16string_view line);

enum class NumberingStyle { decimalPeriod, zeroPaddedPeriod, decimalParenthesis };
inline constexpr std::array allNumberingStyles {
    NumberingStyle::decimalPeriod,
    NumberingStyle::zeroPaddedPeriod,
    NumberingStyle::decimalParenthesis,
};
std::u16string_view title(NumberingStyle style);

enum class JoinSeparator { space, comma, commaSpace, semicolon, pipe };
inline constexpr std::array allJoinSeparators {
    JoinSeparator::space,
    JoinSeparator::comma,
    JoinSeparator::commaSpace,
    JoinSeparator::semicolon,
    JoinSeparator::pipe,
};
std::u16string_view title(JoinSeparator separator);
std::u16string_view separatorText(JoinSeparator separator);

enum class SplitDelimiter { comma, tab, semicolon, custom };
inline constexpr std::array allSplitDelimiters {
    SplitDelimiter::comma,
    SplitDelimiter::tab,
    SplitDelimiter::semicolon,
    SplitDelimiter::custom,
};
std::u16string_view title(SplitDelimiter delimiter);
// Nothing for the custom delimiter, which the user enters.
std::optional<std::u16string_view> delimiterText(SplitDelimiter delimiter);

enum class RegexPreset { emailAddress, url, containsAt, containsDigit, nonEmptyLines, customPattern };
inline constexpr std::array allRegexPresets {
    RegexPreset::emailAddress,
    RegexPreset::url,
    RegexPreset::containsAt,
    RegexPreset::containsDigit,
    RegexPreset::nonEmptyLines,
    RegexPreset::customPattern,
};
std::u16string_view title(RegexPreset preset);
// Nothing for the custom pattern, which the user enters.
std::optional<std::u16string_view> presetPattern(RegexPreset preset);

// A regular expression in ICU syntax compiled with no options, ready to test lines.
class LinePattern {
public:
    static std::optional<LinePattern> compile(std::u16string_view pattern);
    LinePattern(LinePattern&&) noexcept;
    LinePattern& operator=(LinePattern&&) noexcept;
    ~LinePattern();

    struct Impl;
    Impl const& impl() const { return *m_impl; }

private:
    explicit LinePattern(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// Matching a pattern can run away (nested repetition on a long line), so the work is bounded
// per line and for the whole text, in time units of ICU's matcher (ten thousand steps each,
// a fifth of a millisecond or so).
struct MatchLimits {
    int32_t timeUnitsPerLine { 5000 };
    int32_t timeUnitsPerText { 10000 };
};

struct LinesMatchingResult {
    // Nothing when no line matched.
    std::optional<std::u16string> text;
    bool gaveUp { false };
};

std::u16string sortedLines(std::u16string_view text);
namespace detail {
// sortedLines(_:) with the work shared out among that many threads.
std::u16string sortedLinesInParts(std::u16string_view text, std::size_t parts);
} // namespace detail
std::u16string deduplicatedLines(std::u16string_view text);
std::u16string nonEmptyLines(std::u16string_view text);
std::u16string numberedLines(std::u16string_view text, NumberingStyle style);
std::u16string bulletedLines(std::u16string_view text);
std::u16string joinedLines(std::u16string_view text, std::u16string_view separator);
// Nothing for an empty delimiter.
std::optional<std::u16string> splitText(std::u16string_view text, std::u16string_view delimiter);
LinesMatchingResult linesMatching(
    std::u16string_view text, LinePattern const& pattern, MatchLimits limits = {});
std::u16string linesContaining(std::u16string_view text, std::u16string_view query);
std::u16string fixedWhitespace(std::u16string_view text);
std::u16string replacedText(
    std::u16string_view text, std::u16string_view find, std::u16string_view replacement, bool matchCase);

// The tools above over well-formed UTF-8, for the filter, with the UTF-8 of the same results
// handed over in pieces of some thousand bytes as they are made: the kept lines go out as the
// bytes they came in, so that neither the text in UTF-16 nor a large result ever exists whole.
// Pieces may end inside a character; a sink returning false is given nothing more.
using ByteSink = std::function<bool(std::string_view bytes)>;
// Whether the text holds nothing but spaces and newlines (trimmedSpacesAndNewlines).
bool isBlankText(std::string_view text);
void streamDeduplicatedLines(std::string_view text, ByteSink const& sink);
// Told now and then, about every megabyte, how many bytes from the start of its text a
// streamed tool is done with: it reads none of them again, so a caller may let their memory
// go.
using DoneWith = std::function<void(std::size_t bytes)>;
void streamNonEmptyLines(std::string_view text, ByteSink const& sink, DoneWith const& done = {});
void streamNumberedLines(
    std::string_view text, NumberingStyle style, ByteSink const& sink, DoneWith const& done = {});
void streamJoinedLines(
    std::string_view text, std::string_view separator, ByteSink const& sink, DoneWith const& done = {});
void streamBulletedLines(std::string_view text, ByteSink const& sink);
// Nothing for an empty delimiter.
void streamSplitText(std::string_view text, std::string_view delimiter, ByteSink const& sink);
// Made whole: the blank lines and spaces at the end are only known there.
std::string fixedWhitespaceInUtf8(std::string_view text);
// replacedText ignoring case.
void streamReplacedCaselessly(
    std::string_view text, std::u16string_view find, std::u16string_view replacement, ByteSink const& sink);
// replacedText matching case.
void streamReplacedExactly(
    std::string_view text, std::string_view find, std::string_view replacement, ByteSink const& sink);
// Sort Lines over UTF-8: the lines are sorted first, then written as the bytes they came in.
class SortedUtf8Lines {
public:
    // Nothing when the bytes are not well-formed UTF-8 or longer than 2 GiB. The text must
    // outlive the result.
    static std::optional<SortedUtf8Lines> sort(std::string_view text);
    // The same with the work shared out among that many threads, so that tests reach the seams
    // between the threads' shares on small texts.
    static std::optional<SortedUtf8Lines> sortInParts(std::string_view text, std::size_t parts);
    // The sorted text, the same bytes as the text in another order. A sink returning false is
    // given nothing more.
    void write(ByteSink const& sink) const;

    SortedUtf8Lines(SortedUtf8Lines&&) noexcept;
    SortedUtf8Lines& operator=(SortedUtf8Lines&&) noexcept;
    ~SortedUtf8Lines();

private:
    struct Runs;
    explicit SortedUtf8Lines(std::unique_ptr<Runs> runs);
    std::unique_ptr<Runs> m_runs;
};

// The lines a filtering tool keeps, decided before any is written, since a pattern that gives
// up must leave the text as it was: one bit a line.
class LineSelection {
public:
    void add(bool kept)
    {
        if (m_count % 64 == 0)
            m_words.push_back(0);
        if (kept)
            m_words.back() |= uint64_t { 1 } << (m_count % 64);
        ++m_count;
    }
    // The lines of another selection after these.
    void append(LineSelection const& more)
    {
        std::size_t const shift = m_count % 64;
        if (shift == 0) {
            m_words.insert(m_words.end(), more.m_words.begin(), more.m_words.end());
        } else {
            for (uint64_t word : more.m_words) {
                m_words.back() |= word << shift;
                m_words.push_back(word >> (64 - shift));
            }
        }
        m_count += more.m_count;
        m_words.resize((m_count + 63) / 64);
    }
    bool kept(std::size_t line) const { return line < m_count && (m_words[line / 64] >> (line % 64) & 1); }
    std::size_t size() const { return m_count; }

private:
    std::vector<uint64_t> m_words;
    std::size_t m_count { 0 };
};
// Nothing when matching gave up.
std::optional<LineSelection> selectLinesMatching(
    std::string_view text, LinePattern const& pattern, MatchLimits limits = {});
LineSelection selectLinesContaining(std::string_view text, std::u16string_view query);
namespace detail {
// The same with the lines decoded blockBytes at a time and shared out among that many threads,
// so that tests reach the seams between blocks and between the threads' shares on small texts.
// Whether the pattern matches one character whatever surrounds it (a class, a property, a
// single character), read conservatively: false for what the reading does not follow.
bool isSingleCharacterClass(std::u16string_view pattern);
// Text that every match of the pattern holds, as long as can be told; empty when nothing can.
std::u16string requiredText(std::u16string_view pattern);
// Whether the pattern may hold what looks past the ends of the region it matches in ICU
// (lookaround, boundaries, grapheme clusters, line breaks as a pair, flags); true when unsure.
bool mayLookPastItsRegion(std::u16string_view pattern);
std::optional<LineSelection> selectLinesMatchingInParts(std::string_view text, LinePattern const& pattern,
    MatchLimits limits, std::size_t blockBytes, std::size_t parts);
LineSelection selectLinesContainingInParts(
    std::string_view text, std::u16string_view query, std::size_t blockBytes, std::size_t parts);
} // namespace detail
// The kept lines as linesMatching and linesContaining give them (nothing at all when none is).
void streamSelectedLines(std::string_view text, LineSelection const& selection, ByteSink const& sink);

} // namespace wordloom
