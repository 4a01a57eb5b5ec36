// SPDX-License-Identifier: MIT
#pragma once

// Hand-written scanners that find exactly the matches ICU's regular-expression engine finds
// for the engine's fixed patterns (leftmost, non-overlapping, searching on after each match),
// in one linear pass instead of a backtracking search from every position.

#include "engine/RegexMatches.h"

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace wordloom::fast {

using Match = MatchRange;

// ICU's \b: word characters on one side only, combining marks and format characters looked through.
bool isRegexWordBoundary(std::u16string_view text, std::size_t offset);

// (?i)\b(?:https?://|www\.)[^\s<>'\"]+
std::vector<Match> findUrls(std::u16string_view text);
// [A-Z0-9._%+\-]+@[A-Z0-9.\-]+\.[A-Z]{2,}, case-insensitive
std::vector<Match> findEmails(std::u16string_view text);
// /(?:Users|home|...)(?:/[^\s]*)?|~(?:/[^\s]*)?|[A-Za-z]:\\[^\s]*
std::vector<Match> findFilePaths(std::u16string_view text);
// [@#][\p{L}\p{N}_]+
std::vector<Match> findHashtagsAndMentions(std::u16string_view text);
// `[^`]+`
std::vector<Match> findCodeSpans(std::u16string_view text);
// Whether the search for code spans ends on a backtick without a partner: text that follows
// could close a span that starts here.
bool leavesCodeSpanOpen(std::u16string_view text);

using MatchVisitor = std::function<void(Match)>;
// \b[\p{L}]+\b, visited first to last.
void forEachLetterWord(std::u16string_view text, MatchVisitor const& visit);
// \b[\p{Lu}]{2,}\b, visited first to last.
void forEachShoutedWord(std::u16string_view text, MatchVisitor const& visit);

} // namespace wordloom::fast
