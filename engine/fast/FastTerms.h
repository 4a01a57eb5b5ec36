// SPDX-License-Identifier: MIT
#pragma once

#include "engine/fast/FastText.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wordloom::fast {

// Word edges for term matching are judged on single code units, as the surrounding text is
// UTF-16: half of a surrogate pair or anything outside L*, M* and N* is an edge.
inline bool isWordEdgeUnit(char16_t unit)
{
    if (isAscii(unit))
        return !isAsciiLetter(unit) && !isAsciiDigit(unit);
    if (U16_IS_SURROGATE(unit))
        return true;
    return (U_GET_GC_MASK(unit) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) == 0;
}

// The protected terms prepared once per list: longest first (in characters, ties in list
// order), case-folded, in one Aho–Corasick automaton over the folded code units, so that a
// text is segmented in one pass over its folding whatever the number of terms.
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
    // once per piece, is inlined into the loop.
    template<typename Visit> void segment(std::u16string_view text, Visit const& visit) const;

private:
    using Node = std::uint32_t;
    static constexpr Node root = 0;
    static constexpr std::uint32_t noRank = UINT32_MAX;

    struct Term {
        std::u16string spelling;
        std::u16string folded;
    };

    struct Match {
        std::size_t start;
        std::size_t end;
        std::uint32_t rank;
    };

    // The occurrences that win, from the first to the last: at each place where a term may
    // start, the first term in rank order that occurs there as a whole word, and the search
    // goes on after it.
    class Scanner {
    public:
        Scanner(TermMatcher const& matcher, std::u16string_view text);
        std::optional<Match> next();

    private:
        struct Slot {
            std::size_t start;
            std::size_t end;
            std::uint32_t rank;
        };
        static constexpr std::size_t noStart = SIZE_MAX;

        void scanUntilReady();
        std::size_t nextPossibleStart(std::size_t position) const;
        void place(std::size_t folded, std::size_t start);
        void collectEndingHere();
        void settleUpTo(std::size_t folded);
        void settle(std::size_t folded);
        void take(Match match);

        TermMatcher const& m_matcher;
        std::u16string_view m_text;
        std::size_t m_position { 0 };
        std::size_t m_folded { 0 };
        std::size_t m_settled { 0 };
        std::size_t m_searchFrom { 0 };
        Node m_state { root };
        // Per folded position of the last ones (a power of two above the longest term): the
        // text position it stands for, and the best term found to start there.
        std::vector<Slot>& m_slots;
        std::size_t m_mask;
        // Slots with a candidate that are not settled yet.
        std::size_t m_candidates { 0 };
        // Terms that start inside a surrogate pair are looked for at every place.
        bool m_settlesEveryPlace;
        // Settled occurrences not handed out yet: a few at a time.
        std::vector<Match> m_ready;
        std::size_t m_readyTaken { 0 };
    };

    Node step(Node state, char16_t unit) const;
    Node child(Node node, char16_t unit) const;
    std::size_t occurrenceEnd(std::u16string_view text, std::size_t offset, Term const& term) const;
    void build();

    std::vector<Term> m_terms;
    bool m_listEmpty { true };
    std::size_t m_longestFolded { 0 };
    // Terms whose folding starts with a trail surrogate: they alone can start inside a pair.
    std::vector<std::uint32_t> m_termsStartingWithTrail;

    std::vector<Node> m_rootChildren;
    std::vector<std::uint32_t> m_edgesStart;
    std::vector<char16_t> m_edgeUnits;
    std::vector<Node> m_edgeTargets;
    std::vector<Node> m_failure;
    // The nearest node on the failure chain (this one excluded) where a term ends; root for none.
    std::vector<Node> m_nextEnding;
    std::vector<std::uint32_t> m_rankEnding;
    std::vector<std::uint32_t> m_depth;
};

// The matcher of this list, built when the list differs from the one asked for last, so that
// the terms are prepared once per change rather than once per transform. Any thread.
std::shared_ptr<TermMatcher const> termMatcherFor(std::vector<std::u16string> const& terms);

template<typename Visit> void TermMatcher::segment(std::u16string_view text, Visit const& visit) const
{
    if (text.empty() || m_listEmpty || m_terms.empty()) {
        visit({ 0, text.size(), {}, false });
        return;
    }
    Scanner scanner(*this, text);
    std::size_t pending = 0;
    while (auto match = scanner.next()) {
        if (pending < match->start)
            visit({ pending, match->start, {}, false });
        visit({ match->start, match->end, m_terms[match->rank].spelling, true });
        pending = match->end;
        if (pending == text.size())
            return;
    }
    visit({ pending, text.size(), {}, false });
}

} // namespace wordloom::fast
