// SPDX-License-Identifier: MIT
// What the text of a line pattern tells before it runs: whether it matches one character
// whatever surrounds it, and what plain text every match holds. Read conservatively: what the
// reading does not follow gives no answer, and the pattern then runs on every line.
#include "clipboard/LineTools.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace wordloom {

namespace {

constexpr std::size_t npos = std::u16string_view::npos;

bool isIn(char16_t unit, std::u16string_view units)
{
    return units.find(unit) != npos;
}

// Where the escape at pattern[at] ends when it stands for one character of a class, else
// npos: the classes \d \w \s and their complements, a property, or an escaped punctuation.
std::size_t endOfClassEscape(std::u16string_view pattern, std::size_t at)
{
    if (at + 1 >= pattern.size())
        return npos;
    char16_t const letter = pattern[at + 1];
    if (isIn(letter, u"dDwWsS"))
        return at + 2;
    if (letter == u'p' || letter == u'P') {
        if (at + 2 >= pattern.size() || pattern[at + 2] != u'{')
            return npos;
        std::size_t const close = pattern.find(u'}', at + 3);
        return close == npos ? close : close + 1;
    }
    bool const punctuation = letter < 0x80 && u_ispunct(letter);
    return punctuation ? at + 2 : npos;
}

// Where the set opened at pattern[at] closes, or npos when it holds what this reading does not
// follow (braces other than a property's, quoting): nested sets, ranges and operators all
// still stand for one character. A ']' first in a set, or first after its '^', is one of its
// members, as ICU reads it ("[]a]", "[^]]").
std::size_t endOfSet(std::u16string_view pattern, std::size_t at)
{
    std::size_t depth = 0;
    for (std::size_t i = at; i < pattern.size(); ++i) {
        switch (pattern[i]) {
        case u'\\': {
            if (i + 1 >= pattern.size())
                return npos;
            char16_t const letter = pattern[i + 1];
            if (isIn(letter, u"QENx"))
                return npos;
            if (letter == u'p' || letter == u'P') {
                std::size_t const end = endOfClassEscape(pattern, i);
                if (end == npos)
                    return end;
                i = end - 1;
            } else {
                ++i;
            }
            break;
        }
        case u'[':
            ++depth;
            if (i + 1 < pattern.size() && pattern[i + 1] == u'^')
                ++i;
            if (i + 1 < pattern.size() && pattern[i + 1] == u']')
                ++i;
            break;
        case u']':
            if (--depth == 0)
                return i + 1;
            break;
        case u'{':
        case u'}':
            return npos;
        default:
            break;
        }
    }
    return npos;
}

// Where the group opened at pattern[at] closes, or npos for one that sets flags for what
// follows or holds what endOfSet does not follow.
std::size_t endOfGroup(std::u16string_view pattern, std::size_t at)
{
    std::size_t depth = 0;
    for (std::size_t i = at; i < pattern.size(); ++i) {
        switch (pattern[i]) {
        case u'\\':
            if (i + 1 >= pattern.size() || isIn(pattern[i + 1], u"QE"))
                return npos;
            ++i;
            break;
        case u'[': {
            std::size_t const end = endOfSet(pattern, i);
            if (end == npos)
                return end;
            i = end - 1;
            break;
        }
        case u'(':
            if (i + 2 < pattern.size() && pattern[i + 1] == u'?'
                && (u_isalpha(pattern[i + 2]) || isIn(pattern[i + 2], u"-#")))
                return npos;
            ++depth;
            break;
        case u')':
            if (--depth == 0)
                return i + 1;
            break;
        default:
            break;
        }
    }
    return npos;
}

// One element of a pattern and what follows it: plain text, or anything else.
struct Atom {
    std::size_t end { npos }; // npos when the reading does not follow it
    std::u16string_view text; // empty for anything but a plain character
};

Atom atomAt(std::u16string_view pattern, std::size_t at)
{
    char16_t const first = pattern[at];
    if (first == u'\\') {
        if (at + 1 >= pattern.size())
            return {};
        char16_t const letter = pattern[at + 1];
        if (letter < 0x80 && !u_isalnum(letter))
            return { at + 2, pattern.substr(at + 1, 1) };
        if (isIn(letter, u"dDwWsShHvVbBAzZGXRntrfae"))
            return { at + 2, {} };
        if (isIn(letter, u"pPNx") && at + 2 < pattern.size() && pattern[at + 2] == u'{') {
            std::size_t const close = pattern.find(u'}', at + 3);
            return { close == npos ? close : close + 1, {} };
        }
        return {};
    }
    if (first == u'[')
        return { endOfSet(pattern, at), {} };
    if (first == u'(')
        return { endOfGroup(pattern, at), {} };
    if (isIn(first, u".^$"))
        return { at + 1, {} };
    if (isIn(first, u"|)*+?{}"))
        return {};
    if (U16_IS_LEAD(first) && at + 1 < pattern.size() && U16_IS_TRAIL(pattern[at + 1]))
        return { at + 2, pattern.substr(at, 2) };
    if (U16_IS_SURROGATE(first))
        return {};
    return { at + 1, pattern.substr(at, 1) };
}

// How often the element before pattern[at] may stand: at least minimum times.
struct Repetition {
    std::size_t end { npos }; // npos when the reading does not follow it
    std::size_t minimum { 1 };
    bool repeated { false };
};

Repetition repetitionAt(std::u16string_view pattern, std::size_t at)
{
    if (at >= pattern.size() || !isIn(pattern[at], u"?*+{"))
        return { at, 1, false };
    Repetition repetition { at + 1, pattern[at] == u'+' ? std::size_t { 1 } : 0, true };
    if (pattern[at] == u'{') {
        std::size_t const close = pattern.find(u'}', at);
        if (close == npos || close == at + 1 || !u_isdigit(pattern[at + 1]))
            return {};
        repetition.minimum = 0;
        for (std::size_t i = at + 1; i < close && u_isdigit(pattern[i]); ++i)
            repetition.minimum = std::min<std::size_t>(repetition.minimum * 10 + (pattern[i] - u'0'), 1000);
        repetition.end = close + 1;
    }
    if (repetition.end < pattern.size() && isIn(pattern[repetition.end], u"?+"))
        ++repetition.end;
    if (repetition.end < pattern.size() && isIn(pattern[repetition.end], u"?*+{"))
        return {};
    return repetition;
}

} // namespace

bool detail::isSingleCharacterClass(std::u16string_view pattern)
{
    if (pattern.empty())
        return false;
    std::size_t end = npos;
    char16_t const first = pattern.front();
    if (first == u'\\')
        end = endOfClassEscape(pattern, 0);
    else if (first == u'[')
        end = endOfSet(pattern, 0);
    else if (U16_IS_LEAD(first) && pattern.size() == 2 && U16_IS_TRAIL(pattern[1]))
        end = 2;
    else if (!U16_IS_SURROGATE(first) && !isIn(first, u"^$|?*+()[]{}"))
        end = 1;
    return end == pattern.size();
}

std::u16string detail::requiredText(std::u16string_view pattern)
{
    // Plain characters one after another, each standing once, hold together in every match;
    // one that repeats ends a run with one copy and starts the next with one.
    std::u16string longest;
    std::u16string run;
    auto endRun = [&] {
        if (run.size() > longest.size())
            longest = run;
        run.clear();
    };
    for (std::size_t at = 0; at < pattern.size();) {
        Atom const atom = atomAt(pattern, at);
        if (atom.end == npos)
            return {};
        Repetition const repetition = repetitionAt(pattern, atom.end);
        if (repetition.end == npos)
            return {};
        at = repetition.end;
        if (atom.text.empty() || repetition.minimum == 0) {
            endRun();
            continue;
        }
        run += atom.text;
        if (repetition.repeated) {
            endRun();
            run = atom.text;
        }
    }
    endRun();
    return longest;
}

bool detail::mayLookPastItsRegion(std::u16string_view pattern)
{
    for (std::u16string_view const reach : { u"(?", u"\\X", u"\\b", u"\\B", u"\\R" }) {
        if (pattern.find(reach) != npos)
            return true;
    }
    return false;
}

} // namespace wordloom
