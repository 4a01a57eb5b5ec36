// SPDX-License-Identifier: MIT
#pragma once

// Hand-written scanners that find exactly the matches ICU's regular-expression engine finds
// for the engine's fixed patterns (leftmost, non-overlapping, searching on after each match),
// in one linear pass instead of a backtracking search from every position.

#include "engine/RegexMatches.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace wordloom::fast {

using Match = MatchRange;

// ICU's \b: word characters on one side only, combining marks and format characters looked through.
bool isRegexWordBoundary(std::u16string_view text, std::size_t offset);

// The places where a span detector may start, found in one pass over the text for all of
// them: the units @ # / ~ : and the backtick, and where "ht" or "ww" begins in any case.
// Blanking a span out never makes a new place, so they stay enough while the detectors blank
// the text in turn; each detector checks a place against the text as it is then.
class SpanTriggers {
public:
    // Whether the places of the text fit the offsets kept.
    static bool fits(std::u16string_view text);
    explicit SpanTriggers(std::u16string_view text);
    std::span<std::uint32_t const> positions() const { return m_positions; }

private:
    std::size_t recordWide(std::u16string_view text);

    std::vector<std::uint32_t> m_positions;
};

// Each finds its matches by its own scan of the text, or looks only at the triggers of the
// text, taken before any of the text was blanked out.
// (?i)\b(?:https?://|www\.)[^\s<>'\"]+
std::vector<Match> findUrls(std::u16string_view text);
std::vector<Match> findUrls(std::u16string_view text, SpanTriggers const& triggers);
// [A-Z0-9._%+\-]+@[A-Z0-9.\-]+\.[A-Z]{2,}, case-insensitive
std::vector<Match> findEmails(std::u16string_view text);
std::vector<Match> findEmails(std::u16string_view text, SpanTriggers const& triggers);
// /(?:Users|home|...)(?:/[^\s]*)?|~(?:/[^\s]*)?|[A-Za-z]:\\[^\s]*
std::vector<Match> findFilePaths(std::u16string_view text);
std::vector<Match> findFilePaths(std::u16string_view text, SpanTriggers const& triggers);
// [@#][\p{L}\p{N}_]+
std::vector<Match> findHashtagsAndMentions(std::u16string_view text);
std::vector<Match> findHashtagsAndMentions(std::u16string_view text, SpanTriggers const& triggers);
// `[^`]+`
std::vector<Match> findCodeSpans(std::u16string_view text);

// Where the search for code spans stands at the edge of a part of a longer text. Pairing
// backticks is all that reaches from one part into the next (a line feed ends every other
// span), so this is all a part needs to know of the text before it.
enum class CodeSpanState : std::uint8_t {
    // No backtick waits for a partner.
    closed,
    // One waits, but the span it opens already holds a span blanked out by an earlier
    // detector, so it is never taken: its backticks stay text, and only the pairing goes on.
    openBlocked,
    // One waits for a partner and its span could still be taken.
    openClear,
};

// What a part of the working text does to each state it may be entered in.
struct CodeSpanPassage {
    std::array<CodeSpanState, 3> after;
    // Whether a span open at the start holds a blanked span before it meets the first backtick
    // (or the end): then it is never taken.
    bool blanksOpenSpan { false };
    CodeSpanState from(CodeSpanState entering) const { return after[static_cast<std::size_t>(entering)]; }
};

struct Blanks;

// The backticks of a text, found once for what the text does to each state it may be entered
// in and for its code spans.
class CodeSpanScan {
public:
    explicit CodeSpanScan(std::u16string_view text, SpanTriggers const* triggers = nullptr);
    CodeSpanPassage passage() const;
    // findCodeSpans of a part entered in `entering`: an open span takes the part's first
    // backtick as its partner and is no match of the part's own.
    std::vector<Match> spans(CodeSpanState entering) const;

private:
    friend std::vector<Match> findCodeSpans(std::u16string_view text);
    std::vector<Match> paired(bool enteredOpen, std::size_t& leftOpenAt) const;
    CodeSpanState stateAfter(CodeSpanState entering, Blanks const& blanks) const;

    std::u16string_view m_text;
    std::vector<std::size_t> m_backticks;
};

using MatchVisitor = std::function<void(Match)>;
// \b[\p{L}]+\b, visited first to last.
void forEachLetterWord(std::u16string_view text, MatchVisitor const& visit);
// \b[\p{Lu}]{2,}\b, visited first to last.
void forEachShoutedWord(std::u16string_view text, MatchVisitor const& visit);

} // namespace wordloom::fast
