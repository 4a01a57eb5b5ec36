// SPDX-License-Identifier: MIT
#pragma once

#include "engine/fast/FastText.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace wordloom::fast {

// Half of a surrogate pair or anything outside L*, M* and N* is an edge.
inline bool isWordEdgeUnit(char16_t unit)
{
    if (isAscii(unit))
        return !isAsciiLetter(unit) && !isAsciiDigit(unit);
    if (U16_IS_SURROGATE(unit))
        return true;
    return (U_GET_GC_MASK(unit) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) == 0;
}

// The protected terms prepared once per call: longest first (in characters, ties in list
// order), case-folded, indexed by their first folded code unit so that each word start is
// compared only with the terms that can begin there.
class TermMatcher {
public:
    explicit TermMatcher(std::vector<std::u16string> const& terms);

    bool empty() const { return m_terms.empty(); }

    struct Piece {
        std::size_t start { 0 };
        std::size_t end { 0 };
        // The term's list spelling for a protected piece, empty for plain text.
        std::u16string_view term;
        bool isProtected { false };
    };
    // segmentsByProtectedTerms as pieces of the text, visited in order (visit(Piece const&));
    // an empty text or list gives one plain piece. A template, so that the visitor, called
    // once per piece, is inlined into the scan.
    template<typename Visit> void segment(std::u16string_view text, Visit const& visit) const;

private:
    struct Term {
        std::u16string_view spelling;
        std::u16string folded;
    };

    std::size_t occurrenceEnd(std::u16string_view text, std::size_t offset, Term const& term) const;
    std::vector<std::size_t> const* candidatesAt(std::u16string_view text, std::size_t offset) const;

    bool m_listEmpty { true };
    std::vector<Term> m_terms;
    std::array<std::vector<std::size_t>, 128> m_asciiIndex;
    std::unordered_map<char16_t, std::vector<std::size_t>> m_otherIndex;
};

template<typename Visit> void TermMatcher::segment(std::u16string_view text, Visit const& visit) const
{
    if (text.empty() || m_listEmpty) {
        visit({ 0, text.size(), {}, false });
        return;
    }
    std::size_t position = 0;
    std::size_t pending = 0;
    while (position < text.size()) {
        if (position > 0 && !isWordEdgeUnit(text[position - 1])) {
            // Inside a word: no term can start before its end.
            ++position;
            while (
                position < text.size() && isAscii(text[position - 1]) && !isWordEdgeUnit(text[position - 1]))
                ++position;
            continue;
        }
        char16_t unit = text[position];
        std::vector<std::size_t> const* candidates = nullptr;
        if (isAscii(unit)) {
            auto const& list = m_asciiIndex[asciiLower(unit)];
            if (list.empty()) {
                ++position;
                continue;
            }
            candidates = &list;
        } else {
            candidates = candidatesAt(text, position);
        }
        std::size_t end = 0;
        std::size_t matchedTerm = 0;
        if (candidates) {
            for (std::size_t index : *candidates) {
                // Most candidates already differ in their second unit, both ASCII.
                Term const& term = m_terms[index];
                if (term.folded.size() > 1 && position + 1 < text.size() && isAscii(text[position])
                    && isAscii(text[position + 1]) && asciiLower(text[position + 1]) != term.folded[1])
                    continue;
                end = occurrenceEnd(text, position, term);
                if (end) {
                    matchedTerm = index;
                    break;
                }
            }
        }
        if (!end) {
            ++position;
            continue;
        }
        if (pending < position)
            visit({ pending, position, {}, false });
        visit({ position, end, m_terms[matchedTerm].spelling, true });
        position = pending = end;
        if (end == text.size())
            return;
    }
    visit({ pending, text.size(), {}, false });
}

} // namespace wordloom::fast
