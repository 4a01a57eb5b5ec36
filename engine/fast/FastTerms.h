// SPDX-License-Identifier: MIT
#pragma once

#include "engine/fast/FastBlocks.h"
#include "engine/fast/FastText.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
// order), case-folded, in a trie of the folded code units, so that the cost of a place does
// not grow with the number of terms.
class TermMatcher {
public:
    // How occurrences are found. From word starts: only the places where a term may begin
    // (after a word edge, on a unit a term's folding begins with) are looked at, found a
    // block of units at a time, and the trie is followed from each as far as the text goes;
    // a place costs at most the longest term. The automaton (Aho–Corasick over the folded
    // units) stays linear whatever the terms' length, for lists with a very long term.
    enum class Search { fromWordStarts, automaton };
    // How places where a term may start are found: thirty-two or sixteen at a time where the
    // processor allows (wide falls back to classified, classified to none), or one by one.
    enum class BlockScan { wide, classified, none };

    explicit TermMatcher(std::vector<std::u16string> const& terms);
    // A chosen search and scan, so that tests hold each to the reference.
    TermMatcher(std::vector<std::u16string> const& terms, Search search, BlockScan scan = BlockScan::wide);

    bool empty() const { return m_terms.empty(); }
    Search search() const { return m_search; }

    struct Piece {
        std::size_t start { 0 };
        std::size_t end { 0 };
        // The term's list spelling for a protected piece, empty for plain text.
        std::u16string_view term;
        bool isProtected { false };
        // The spelling in UTF-8 when it is short and holds no surrogate, empty otherwise;
        // sixteen bytes may be read from its start, so that it is copied in one move.
        std::string_view termUtf8;
    };
    static constexpr std::size_t shortUtf8Bytes = 16;
    // segmentsByProtectedTerms as pieces of the text, visited in order (visit(Piece const&));
    // an empty text or list gives one plain piece. A template, so that the visitor, called
    // once per piece, is inlined into the loop.
    template<typename Visit> void segment(std::u16string_view text, Visit const& visit) const;

private:
    using Node = std::uint32_t;
    static constexpr Node root = 0;
    static constexpr std::uint32_t noRank = UINT32_MAX;
    static constexpr std::size_t noStart = SIZE_MAX;

    struct Term {
        std::u16string spelling;
        std::u16string folded;
        // The spelling's UTF-8 padded to shortUtf8Bytes, and its length; 0 where it does not fit.
        std::array<char, shortUtf8Bytes> utf8 {};
        std::size_t utf8Length { 0 };
        std::string_view shortUtf8() const { return { utf8.data(), utf8Length }; }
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

    // The places where a term may start, handed out in order: each block of places is
    // judged once, however many of its places are asked for.
    class StartCursor {
    public:
        StartCursor(TermMatcher const& matcher, std::u16string_view text)
            : m_matcher(matcher)
            , m_text(text)
        {
        }
        // A candidate place: no term can start at the places from `position` on before it.
        // `position` never goes back.
        [[gnu::always_inline]] std::size_t next(std::size_t position);

    private:
        std::size_t nextClassified(std::size_t position);
        void judgeBlock(std::size_t start);
        void judgeWideBlock(std::size_t start);

        TermMatcher const& m_matcher;
        std::u16string_view m_text;
        // The block judged last: the places from `m_blockStart` on that the tables admit, and
        // those among them that need a look at the text itself.
        std::size_t m_blockStart { 0 };
        std::size_t m_blockEnd { 0 };
        std::uint32_t m_admitted { 0 };
        std::uint32_t m_slow { 0 };
    };

    // A candidate place: no term can start at the places before it (from `position` on).
    std::size_t nextPossibleStart(std::u16string_view text, std::size_t position) const;
    bool mayStartAt(std::u16string_view text, std::size_t position) const;
    // Whether a term may start at the text's first place, which needs no edge before it.
    bool mayStartAtFirst(std::u16string_view text) const;
    bool mayStartWith(char16_t unit) const;
    bool mayStartWithNonAscii(char16_t unit) const;
    // mayStartWithNonAscii from bits of the BMP, each block of 256 units judged on first use.
    bool mayStartWithNonAsciiRemembered(char16_t unit) const;
    void rememberNonAsciiStarts(std::size_t block) const;
    bool mayStartWithAsciiPair(std::u16string_view text, std::size_t position) const;
    // The winning term at a place preceded by a word edge; an end of 0 for none.
    [[gnu::always_inline]] Match occurrenceAt(std::u16string_view text, std::size_t start) const;
    Match occurrenceInTrie(std::u16string_view text, std::size_t start) const;
    // The same by comparing the few terms that begin with the place's ASCII unit, while the
    // text compared is ASCII; nothing when it is not.
    std::optional<Match> occurrenceAmongFew(std::u16string_view text, std::size_t start) const;

    Node step(Node state, char16_t unit) const;
    Node child(Node node, char16_t unit) const;
    std::size_t occurrenceEnd(std::u16string_view text, std::size_t offset, Term const& term) const;
    void buildTrie();
    void buildFailureLinks();
    void buildStartUnits();
    void buildFirstUnitLists();
    void buildClassTables(
        std::vector<char16_t> firsts, std::vector<std::pair<char16_t, char16_t>> const& pairs);

    std::vector<Term> m_terms;
    bool m_listEmpty { true };
    Search m_search { Search::fromWordStarts };
    std::size_t m_longestFolded { 0 };
    // ASCII units (and capitals) a term's folding may begin with, and whether one begins with a lead
    // surrogate (any supplementary scalar may then start one).
    std::array<bool, 128> m_asciiStarts {};
    bool m_leadStarts { false };
    // By a folded ASCII first unit, the folded ASCII units that may follow it in a term.
    std::array<std::array<std::uint64_t, 2>, 128> m_asciiPairs {};
    // What the block scan looks for in ASCII text, where the processor has SSSE3: sixteen
    // places at a time are sorted by nibble tables, a place's folded unit into up to eight
    // classes of first units, the next unit's into the classes it may follow in a term; a
    // place where the two meet may start one.
    struct ClassTables {
        alignas(16) std::array<std::uint8_t, 16> firstLow;
        alignas(16) std::array<std::uint8_t, 16> firstHigh;
        alignas(16) std::array<std::uint8_t, 16> nextLow;
        alignas(16) std::array<std::uint8_t, 16> nextHigh;
    };
    ClassTables m_classes {};
    bool m_classifiedScan { false };
    bool m_wideScan { false };
    // By a folded ASCII first unit, the ranks of the terms that begin with it, in rank order,
    // when they are few enough to compare one by one (an empty list otherwise).
    std::array<std::vector<std::uint32_t>, 128> m_fewByFirstUnit {};
    // The same terms as sixteen bytes each, when all of a first unit's are ASCII and shorter
    // than sixteen: compared with sixteen units of the text at once.
    struct ShortTerm {
        alignas(16) std::array<std::uint8_t, 16> units;
        std::uint32_t rank;
        std::uint32_t length;
    };
    std::array<std::vector<ShortTerm>, 128> m_shortByFirstUnit {};
    [[gnu::always_inline]] std::optional<Match> occurrenceAmongShort(
        std::u16string_view text, std::size_t start) const;
    // Which units outside ASCII may start a term, a bit each, and the blocks of 256 units judged
    // so far. Atomic, as any thread may be the first to judge a block (all write the same bits).
    mutable std::array<std::atomic<std::uint64_t>, 0x10000 / 64> m_nonAsciiStarts {};
    mutable std::array<std::atomic<bool>, 256> m_nonAsciiStartsKnown {};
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

// Each block of places is judged once and its candidates handed out one by one: asked again
// from just after a candidate, the block judged them all already. Against judging from the
// place asked for on each call: uppercase of the 10 MB mixed text from 783 to 775 million
// instructions (callgrind, one core). Inline, as it is asked once a candidate place: from
// 490.1 to 486.5 million (the same measure).
inline std::size_t TermMatcher::StartCursor::next(std::size_t position)
{
    if (position == 0 && !m_text.empty()) {
        if (m_matcher.mayStartAtFirst(m_text))
            return 0;
        position = 1;
    }
#if defined(__SSE2__)
    if (m_matcher.m_classifiedScan)
        return nextClassified(position);
#endif
    return m_matcher.nextPossibleStart(m_text, position);
}

// occurrenceAmongFew with sixteen units at once: a term's units all equal where no bit of the
// compare is missing, and a unit outside ASCII before the first difference leaves it open.
// Uppercase of the 10 MB mixed text: from 583 to 577 million instructions (callgrind, one
// core), the look for an occurrence from 9.3 % to 6.3 % of the time (perf). Inline in the
// segment loop: from 476.3 to 465.6 million with the default terms, from 1007 to 989 million
// with a list of 200 terms (the same measure).
inline std::optional<TermMatcher::Match> TermMatcher::occurrenceAmongShort(
    std::u16string_view text, std::size_t start) const
{
#if defined(__SSE2__)
    __m128i const bytes = asciiBytes(text.data() + start);
    __m128i const lowered = loweredBytes(bytes);
    auto const outside = static_cast<unsigned>(_mm_movemask_epi8(bytes));
    for (ShortTerm const& term : m_shortByFirstUnit[asciiLower(text[start])]) {
        __m128i pattern = _mm_load_si128(reinterpret_cast<__m128i const*>(term.units.data()));
        auto equal = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(lowered, pattern)));
        unsigned wanted = (1u << term.length) - 1;
        if (unsigned missing = ~equal & wanted) {
            unsigned firstMissing = missing & (0u - missing);
            if (outside & (firstMissing | (firstMissing - 1)))
                return std::nullopt;
            continue;
        }
        // The one unit after the term, read by itself: the sixteen judged at once cost more.
        // Uppercase of the 10 MB mixed text with the default terms: from 500.9 to 498.6 million
        // instructions (callgrind, one core), this look from 25.8 to 23.4.
        std::size_t end = start + term.length;
        if (isWordEdgeUnit(text[end]))
            return Match { start, end, term.rank };
    }
    return Match { start, 0, noRank };
#else
    return occurrenceAmongFew(text, start);
#endif
}

// Of the terms whose folding the text's folding from here follows, and that end at a word
// edge, the first in rank order: as the reference tries them one by one. Inline, as it is
// asked once a candidate place: uppercase of the 10 MB mixed text with the default terms from
// 498.6 to 490.1 million instructions (callgrind, one core).
inline TermMatcher::Match TermMatcher::occurrenceAt(std::u16string_view text, std::size_t start) const
{
    if (isAscii(text[start]) && !m_fewByFirstUnit[asciiLower(text[start])].empty()) {
        auto match = start + 16 <= text.size() && !m_shortByFirstUnit[asciiLower(text[start])].empty()
            ? occurrenceAmongShort(text, start)
            : occurrenceAmongFew(text, start);
        if (match)
            return *match;
    }
    return occurrenceInTrie(text, start);
}

template<typename Visit> void TermMatcher::segment(std::u16string_view text, Visit const& visit) const
{
    if (text.empty() || m_listEmpty || m_terms.empty()) {
        visit({ 0, text.size(), {}, false, {} });
        return;
    }
    std::size_t pending = 0;
    auto visitMatch = [&](Match const& match) {
        if (pending < match.start)
            visit({ pending, match.start, {}, false, {} });
        Term const& term = m_terms[match.rank];
        visit({ match.start, match.end, term.spelling, true, term.shortUtf8() });
        pending = match.end;
    };
    if (m_search == Search::automaton) {
        Scanner scanner(*this, text);
        while (auto match = scanner.next()) {
            visitMatch(*match);
            if (pending == text.size())
                return;
        }
    } else {
        StartCursor starts(*this, text);
        for (std::size_t start = starts.next(0); start < text.size();) {
            Match match = occurrenceAt(text, start);
            if (match.end == 0) {
                start = starts.next(start + 1);
                continue;
            }
            visitMatch(match);
            if (pending == text.size())
                return;
            start = starts.next(pending);
        }
    }
    visit({ pending, text.size(), {}, false, {} });
}

} // namespace wordloom::fast
