// SPDX-License-Identifier: MIT
#include "engine/fast/FastTerms.h"

#include "engine/CharacterClasses.h"
#include "engine/fast/FastBlocks.h"
#include "engine/fast/FastTables.h"
#include "engine/fast/FastText.h"
#include "text/ProcessorFeatures.h"
#include "text/Utf8.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <deque>
#include <mutex>

namespace wordloom::fast {

namespace {

// The full case folding of one scalar; `length` code units.
int32_t foldScalar(std::u16string_view text, std::size_t start, std::size_t end, char16_t (&folded)[8])
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = u_strFoldCase(
        folded, 8, text.data() + start, static_cast<int32_t>(end - start), U_FOLD_CASE_DEFAULT, &status);
    return U_FAILURE(status) ? -1 : length;
}

constexpr char16_t foldsToSeveralUnits = 0xFFFF;

// In place of the second unit of a term of one unit: any unit may follow.
constexpr char16_t anyNext = 0xFFFF;

// The folding of each BMP scalar that folds to a single code unit; foldsToSeveralUnits for
// the others ('ß' folds to "ss").
LazyBmpTable<char16_t> const& singleUnitFoldings()
{
    static LazyBmpTable<char16_t> const* const table = new LazyBmpTable<char16_t>([](char16_t unit) {
        char16_t buffer[8];
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = u_strFoldCase(buffer, 8, &unit, 1, U_FOLD_CASE_DEFAULT, &status);
        return U_SUCCESS(status) && length == 1 ? buffer[0] : foldsToSeveralUnits;
    });
    return *table;
}

// The folding of the scalar at `position`, which moves past it.
int32_t foldNextScalar(std::u16string_view text, std::size_t& position, char16_t (&folded)[8])
{
    char16_t unit = text[position];
    if (isAscii(unit)) {
        folded[0] = asciiLower(unit);
        ++position;
        return 1;
    }
    if (!U16_IS_SURROGATE(unit)) {
        char16_t single = singleUnitFoldings()[unit];
        if (single != foldsToSeveralUnits) {
            folded[0] = single;
            ++position;
            return 1;
        }
    }
    std::size_t start = position;
    UChar32 scalar = 0;
    U16_NEXT(text.data(), position, text.size(), scalar);
    return foldScalar(text, start, position, folded);
}

// Protected terms are copied into the output as often as they occur: their UTF-8 is made once.
void prepareShortUtf8(
    std::u16string_view spelling, std::array<char, TermMatcher::shortUtf8Bytes>& utf8, std::size_t& length)
{
    if (std::any_of(spelling.begin(), spelling.end(), [](char16_t unit) { return U16_IS_SURROGATE(unit); }))
        return;
    std::string bytes = utf8FromUtf16(spelling);
    if (bytes.size() > utf8.size())
        return;
    std::copy(bytes.begin(), bytes.end(), utf8.begin());
    length = bytes.size();
}

std::u16string folded(std::u16string_view text)
{
    std::u16string result;
    std::size_t offset = 0;
    while (offset < text.size()) {
        std::size_t start = offset;
        UChar32 scalar = 0;
        U16_NEXT(text.data(), offset, text.size(), scalar);
        char16_t buffer[8];
        int32_t length = foldScalar(text, start, offset, buffer);
        if (length > 0)
            result.append(buffer, static_cast<std::size_t>(length));
    }
    return result;
}

} // namespace

TermMatcher::TermMatcher(std::vector<std::u16string> const& terms)
    : TermMatcher(terms, Search::fromWordStarts)
{
    // Past this length a place may cost too many steps: the automaton keeps a long term linear.
    constexpr std::size_t longestWalk = 64;
    if (m_longestFolded > longestWalk) {
        m_search = Search::automaton;
        buildFailureLinks();
    }
}

TermMatcher::TermMatcher(std::vector<std::u16string> const& terms, Search search, BlockScan scan)
    : m_listEmpty(terms.empty())
    , m_search(search)
    , m_classifiedScan(scan != BlockScan::none && hasSsse3())
    , m_wideScan(scan == BlockScan::wide && m_classifiedScan && hasAvx2())
{
    struct Sortable {
        std::u16string_view spelling;
        std::size_t characters;
    };
    std::vector<Sortable> sortable;
    for (auto const& term : terms) {
        if (!term.empty())
            sortable.push_back({ term, characterCount(term) }); // CR LF is one character
    }
    std::stable_sort(sortable.begin(), sortable.end(),
        [](Sortable const& a, Sortable const& b) { return a.characters > b.characters; });
    for (auto const& term : sortable) {
        std::u16string foldedTerm = folded(term.spelling);
        if (foldedTerm.empty())
            continue;
        m_longestFolded = std::max(m_longestFolded, foldedTerm.size());
        if (U16_IS_TRAIL(foldedTerm[0]))
            m_termsStartingWithTrail.push_back(static_cast<std::uint32_t>(m_terms.size()));
        Term& prepared = m_terms.emplace_back();
        prepared.spelling = term.spelling;
        prepared.folded = std::move(foldedTerm);
        prepareShortUtf8(prepared.spelling, prepared.utf8, prepared.utf8Length);
    }
    buildTrie();
    buildStartUnits();
    buildFirstUnitLists();
    if (m_search == Search::automaton)
        buildFailureLinks();
}

// The trie of the folded terms, its edges packed by node in unit order; the root's edges are
// a full table, as most steps start there.
void TermMatcher::buildTrie()
{
    std::vector<std::vector<std::pair<char16_t, Node>>> children(1);
    m_rankEnding.assign(1, noRank);
    m_depth.assign(1, 0);
    auto childOf = [&](Node node, char16_t unit) -> Node {
        for (auto const& [edge, target] : children[node]) {
            if (edge == unit)
                return target;
        }
        return root;
    };
    for (std::size_t rank = 0; rank < m_terms.size(); ++rank) {
        Node node = root;
        for (char16_t unit : m_terms[rank].folded) {
            Node next = childOf(node, unit);
            if (next == root) {
                next = static_cast<Node>(children.size());
                children[node].emplace_back(unit, next);
                children.emplace_back();
                m_rankEnding.push_back(noRank);
                m_depth.push_back(m_depth[node] + 1);
            }
            node = next;
        }
        // Equal foldings share a node: the first in rank order is the one that can win.
        if (m_rankEnding[node] == noRank)
            m_rankEnding[node] = static_cast<std::uint32_t>(rank);
    }

    std::size_t nodes = children.size();
    m_rootChildren.assign(0x10000, root);
    for (auto const& [unit, target] : children[root])
        m_rootChildren[unit] = target;
    m_edgesStart.assign(nodes + 1, 0);
    for (std::size_t node = 0; node < nodes; ++node) {
        std::ranges::sort(children[node]);
        m_edgesStart[node + 1] = m_edgesStart[node] + static_cast<std::uint32_t>(children[node].size());
    }
    m_edgeUnits.reserve(m_edgesStart[nodes]);
    m_edgeTargets.reserve(m_edgesStart[nodes]);
    for (auto const& edges : children) {
        for (auto const& [unit, target] : edges) {
            m_edgeUnits.push_back(unit);
            m_edgeTargets.push_back(target);
        }
    }
}

// Breadth first, so that a node's failure link is known before its children's.
void TermMatcher::buildFailureLinks()
{
    std::size_t nodes = m_rankEnding.size();
    m_failure.assign(nodes, root);
    m_nextEnding.assign(nodes, root);
    std::deque<Node> queue;
    for (std::uint32_t edge = m_edgesStart[root]; edge < m_edgesStart[root + 1]; ++edge)
        queue.push_back(m_edgeTargets[edge]);
    while (!queue.empty()) {
        Node node = queue.front();
        queue.pop_front();
        for (std::uint32_t edge = m_edgesStart[node]; edge < m_edgesStart[node + 1]; ++edge) {
            Node target = m_edgeTargets[edge];
            Node failure = step(m_failure[node], m_edgeUnits[edge]);
            m_failure[target] = failure;
            m_nextEnding[target] = m_rankEnding[failure] != noRank ? failure : m_nextEnding[failure];
            queue.push_back(target);
        }
    }
}

// Eight classes of first units, in unit order so that units sharing a high nibble share a
// class and the nibble tables stay close to exact. The tables admit a superset of the pairs.
void TermMatcher::buildClassTables(
    std::vector<char16_t> firsts, std::vector<std::pair<char16_t, char16_t>> const& pairs)
{
    std::sort(firsts.begin(), firsts.end());
    firsts.erase(std::unique(firsts.begin(), firsts.end()), firsts.end());
    auto classOf = [&](char16_t first) {
        auto index = static_cast<std::size_t>(
            std::lower_bound(firsts.begin(), firsts.end(), first) - firsts.begin());
        return static_cast<std::uint8_t>(1u << (index * 8 / firsts.size()));
    };
    for (char16_t first : firsts) {
        m_classes.firstLow[first & 0x0F] |= classOf(first);
        m_classes.firstHigh[first >> 4] |= classOf(first);
    }
    for (auto [first, next] : pairs) {
        if (next == anyNext) {
            // A term of one unit: whatever follows may be an edge.
            for (std::size_t nibble = 0; nibble < 16; ++nibble) {
                m_classes.nextLow[nibble] |= classOf(first);
                m_classes.nextHigh[nibble] |= classOf(first);
            }
            continue;
        }
        m_classes.nextLow[next & 0x0F] |= classOf(first);
        m_classes.nextHigh[next >> 4] |= classOf(first);
    }
}

void TermMatcher::buildStartUnits()
{
    for (std::uint32_t edge = m_edgesStart[root]; edge < m_edgesStart[root + 1]; ++edge) {
        char16_t unit = m_edgeUnits[edge];
        if (U16_IS_LEAD(unit))
            m_leadStarts = true;
        if (!isAscii(unit))
            continue;
        // A folded term holds no capital; the text's capitals fold onto these.
        m_asciiStarts[unit] = true;
        if (isAsciiLetter(unit))
            m_asciiStarts[unit & ~0x20] = true;
    }
    // Pairs of a first unit and the unit after it, and first units of terms of one unit.
    std::vector<std::pair<char16_t, char16_t>> pairs;
    std::vector<char16_t> firsts;
    for (auto const& term : m_terms) {
        std::u16string_view folded = term.folded;
        if (!isAscii(folded[0]))
            continue;
        firsts.push_back(folded[0]);
        auto& followers = m_asciiPairs[folded[0]];
        if (folded.size() == 1) {
            followers.fill(~std::uint64_t { 0 }); // whatever follows, if it is an edge
            pairs.emplace_back(folded[0], anyNext);
        } else if (isAscii(folded[1])) {
            followers[folded[1] / 64] |= std::uint64_t { 1 } << (folded[1] % 64);
            pairs.emplace_back(folded[0], folded[1]);
        }
    }
    buildClassTables(firsts, pairs);
}

void TermMatcher::buildFirstUnitLists()
{
    // Past this many terms on one first unit, the trie's walk costs less than the comparisons.
    constexpr std::size_t fewTerms = 8;
    for (std::size_t rank = 0; rank < m_terms.size(); ++rank) {
        char16_t first = m_terms[rank].folded[0];
        if (isAscii(first))
            m_fewByFirstUnit[first].push_back(static_cast<std::uint32_t>(rank));
    }
    for (auto& ranks : m_fewByFirstUnit) {
        if (ranks.size() > fewTerms)
            ranks.clear();
    }
    for (std::size_t first = 0; first < m_fewByFirstUnit.size(); ++first) {
        std::vector<ShortTerm> shortTerms;
        for (std::uint32_t rank : m_fewByFirstUnit[first]) {
            std::u16string_view folded = m_terms[rank].folded;
            if (folded.size() >= 16 || !std::all_of(folded.begin(), folded.end(), isAscii))
                break;
            ShortTerm term { {}, rank, static_cast<std::uint32_t>(folded.size()) };
            std::copy(folded.begin(), folded.end(), term.units.begin());
            shortTerms.push_back(term);
        }
        if (shortTerms.size() == m_fewByFirstUnit[first].size())
            m_shortByFirstUnit[first] = std::move(shortTerms);
    }
}

// Inlined into the walk, as part of the gain measured there.
[[gnu::always_inline]] inline TermMatcher::Node TermMatcher::child(Node node, char16_t unit) const
{
    auto const* first = m_edgeUnits.data() + m_edgesStart[node];
    auto const* last = m_edgeUnits.data() + m_edgesStart[node + 1];
    // Most nodes deep in the trie have one child.
    if (last - first <= 8) {
        for (auto const* edge = first; edge != last; ++edge) {
            if (*edge == unit)
                return m_edgeTargets[static_cast<std::size_t>(edge - m_edgeUnits.data())];
        }
        return root;
    }
    auto const* found = std::lower_bound(first, last, unit);
    if (found == last || *found != unit)
        return root;
    return m_edgeTargets[static_cast<std::size_t>(found - m_edgeUnits.data())];
}

TermMatcher::Node TermMatcher::step(Node state, char16_t unit) const
{
    for (;;) {
        if (state == root)
            return m_rootChildren[unit];
        if (Node next = child(state, unit))
            return next;
        state = m_failure[state];
    }
}

inline bool TermMatcher::mayStartWith(char16_t unit) const
{
    if (isAscii(unit))
        return m_asciiStarts[unit];
    return mayStartWithNonAsciiRemembered(unit);
}

// A unit outside ASCII costs a folding look-up and a look into the trie's root each time it is
// judged; remembered, a bit. Uppercase of the 10 MB mixed text: from 634 to 620 million
// instructions (callgrind, one core).
inline bool TermMatcher::mayStartWithNonAsciiRemembered(char16_t unit) const
{
    std::size_t block = unit >> 8;
    if (!m_nonAsciiStartsKnown[block].load(std::memory_order_acquire))
        rememberNonAsciiStarts(block);
    return (m_nonAsciiStarts[unit / 64].load(std::memory_order_relaxed) >> (unit % 64)) & 1;
}

void TermMatcher::rememberNonAsciiStarts(std::size_t block) const
{
    for (std::size_t word = block * 4; word < block * 4 + 4; ++word) {
        std::uint64_t bits = 0;
        for (std::size_t bit = 0; bit < 64; ++bit) {
            auto unit = static_cast<char16_t>(word * 64 + bit);
            if (!isAscii(unit) && mayStartWithNonAscii(unit))
                bits |= std::uint64_t { 1 } << bit;
        }
        m_nonAsciiStarts[word].store(bits, std::memory_order_relaxed);
    }
    m_nonAsciiStartsKnown[block].store(true, std::memory_order_release);
}

bool TermMatcher::mayStartWithNonAscii(char16_t unit) const
{
    if (U16_IS_LEAD(unit))
        return m_leadStarts;
    // A trail here is half of no pair (or the place inside one): it folds to itself.
    if (U16_IS_TRAIL(unit))
        return m_rootChildren[unit] != root;
    char16_t first = singleUnitFoldings()[unit];
    if (first == foldsToSeveralUnits) {
        char16_t buffer[8];
        if (foldScalar(std::u16string_view(&unit, 1), 0, 1, buffer) <= 0)
            return false;
        first = buffer[0];
    }
    return m_rootChildren[first] != root;
}

// An ASCII unit after an ASCII edge: its folding and the next unit's, where that is ASCII too,
// must begin a term's folding.
inline bool TermMatcher::mayStartWithAsciiPair(std::u16string_view text, std::size_t position) const
{
    char16_t unit = text[position];
    if (!m_asciiStarts[unit])
        return false;
    if (position + 1 == text.size() || !isAscii(text[position + 1]))
        return true;
    char16_t next = asciiLower(text[position + 1]);
    return (m_asciiPairs[asciiLower(unit)][next / 64] >> (next % 64)) & 1;
}

bool TermMatcher::mayStartAtFirst(std::u16string_view text) const
{
    return mayStartWith(text[0]);
}

inline bool TermMatcher::mayStartAt(std::u16string_view text, std::size_t position) const
{
    return mayStartWith(text[position]) && (position == 0 || isWordEdgeUnit(text[position - 1]));
}

#if defined(__SSE2__)
namespace {

__m128i asciiByte(char16_t unit)
{
    return _mm_cvtsi32_si128(isAscii(unit) ? unit : 0x80);
}

// ASCII letters and digits among sixteen bytes (a byte outside ASCII is neither).
__m128i wordBytes(__m128i bytes)
{
    __m128i lower = loweredBytes(bytes);
    __m128i letter = _mm_and_si128(
        _mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)), _mm_cmplt_epi8(lower, _mm_set1_epi8('z' + 1)));
    __m128i digit = _mm_and_si128(
        _mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)));
    return _mm_or_si128(letter, digit);
}

// The classes of each byte: its low nibble's and its high nibble's in common (none for a
// byte outside ASCII, whose high nibble finds an empty entry).
__attribute__((target("ssse3"))) __m128i classesOf(__m128i bytes, __m128i low, __m128i high)
{
    __m128i const nibble = _mm_set1_epi8(0x0F);
    return _mm_and_si128(_mm_shuffle_epi8(low, _mm_and_si128(bytes, nibble)),
        _mm_shuffle_epi8(high, _mm_and_si128(_mm_srli_epi16(bytes, 4), nibble)));
}

__m128i loadTable(std::array<std::uint8_t, 16> const& table)
{
    return _mm_load_si128(reinterpret_cast<__m128i const*>(table.data()));
}

} // namespace
#endif

// Most places cannot start a term: the inside of words, and units no term begins with.
// engine_benchmark transformKind/uppercase/1000000: sixteen places a step make the whole
// transform about 20 % faster than testing unit by unit (eight a step by word starts alone,
// with SSE2, gained nothing and was dropped).
std::size_t TermMatcher::nextPossibleStart(std::u16string_view text, std::size_t position) const
{
    std::size_t const size = text.size();
    if (position == 0 && size > 0) {
        if (mayStartWith(text[0]))
            return 0;
        position = 1;
    }
    for (; position < size; ++position) {
        if (mayStartAt(text, position))
            return position;
    }
    return size;
}

std::size_t TermMatcher::StartCursor::nextClassified(std::size_t position)
{
    std::size_t const size = m_text.size();
    while (position < size) {
        if (position < m_blockStart || position >= m_blockEnd) {
            // The wide block reads one unit past its places.
            if (m_matcher.m_wideScan && position + 32 < size) {
                judgeWideBlock(position);
            } else if (m_matcher.m_wideScan && size > 33) {
                // The text's last block ends one place before its end, so that it reads no
                // unit past it; that place is judged alone. Against the last places through a
                // padded copy sixteen at a time: uppercase of the 10 MB mixed text from 568 to
                // 561 million instructions (callgrind, one core), its time 2 % less and Title
                // Case's 5 % (medians of 21 and 11 interleaved runs on one core, load 9).
                if (position == size - 1)
                    return m_matcher.mayStartAt(m_text, position) ? position : size;
                judgeWideBlock(size - 33);
            } else {
                judgeBlock(position);
            }
        }
        std::uint32_t below = (std::uint32_t { 1 } << (position - m_blockStart)) - 1;
        for (std::uint32_t mask = m_admitted & ~below; mask; mask &= mask - 1) {
            std::size_t start = m_blockStart + static_cast<std::size_t>(std::countr_zero(mask));
            if ((m_slow >> (start - m_blockStart)) & 1 ? m_matcher.mayStartAt(m_text, start)
                                                       : m_matcher.mayStartWithAsciiPair(m_text, start))
                return start;
        }
        position = m_blockEnd;
    }
    return size;
}

#if defined(__SSE2__)
namespace {

__attribute__((target("avx2"))) __m256i inRange(__m256i bytes, char first, char last)
{
    return _mm256_and_si256(_mm256_cmpgt_epi8(bytes, _mm256_set1_epi8(static_cast<char>(first - 1))),
        _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(last + 1)), bytes));
}

__attribute__((target("avx2"))) __m256i loweredBytesWide(__m256i bytes)
{
    return _mm256_or_si256(bytes, _mm256_and_si256(inRange(bytes, 'A', 'Z'), _mm256_set1_epi8(0x20)));
}

__attribute__((target("avx2"))) unsigned maskOf(__m256i bytes)
{
    return static_cast<unsigned>(_mm256_movemask_epi8(bytes));
}

} // namespace

// The thirty-two places from `start` as judgeBlock judges sixteen, the units before and after
// each read straight from the text one unit off, with no lanes to shift across. Against
// sixteen a block: uppercase of the 10 MB mixed text from 775 to 741 million instructions
// (callgrind, one core), the block judging from 74 to 41 million.
__attribute__((target("avx2"))) void TermMatcher::StartCursor::judgeWideBlock(std::size_t start)
{
    constexpr std::size_t lanes = 32;
    char16_t const* units = m_text.data() + start;
    ClassTables const& classes = m_matcher.m_classes;
    __m256i block = asciiBytesWide(units);
    __m256i before = asciiBytesWide(units - 1);
    __m256i after = asciiBytesWide(units + 1);
    __m256i meet = _mm256_and_si256(classesOfWide(loweredBytesWide(block), loadTableWide(classes.firstLow),
                                        loadTableWide(classes.firstHigh)),
        classesOfWide(
            loweredBytesWide(after), loadTableWide(classes.nextLow), loadTableWide(classes.nextHigh)));
    unsigned outside = maskOf(block);
    unsigned outsideBefore = maskOf(before);
    unsigned outsideAfter = maskOf(after);
    unsigned hits = ~maskOf(_mm256_cmpeq_epi8(meet, _mm256_setzero_si256())) & ~outside;
    __m256i lowerBefore = loweredBytesWide(before);
    __m256i wordBefore = _mm256_or_si256(inRange(lowerBefore, 'a', 'z'), inRange(before, '0', '9'));
    unsigned edgeBefore = ~maskOf(wordBefore) & ~outsideBefore;
    unsigned found = hits & edgeBefore & ~outsideAfter;
    unsigned slow = (edgeBefore | outsideBefore) & (outside | outsideAfter | (outsideBefore & hits));
    m_blockStart = start;
    m_blockEnd = start + lanes;
    m_admitted = found | slow;
    m_slow = slow;
}

// The sixteen places from `start` (never the first of the text) sorted by the tables; the last
// block of the text through a copy padded with units outside ASCII, which the tables then judge
// on the text itself.
__attribute__((target("ssse3"))) void TermMatcher::StartCursor::judgeBlock(std::size_t start)
{
    constexpr std::size_t lanes = 16;
    constexpr char16_t padding = 0x80;
    std::size_t const size = m_text.size();
    char16_t const* units = m_text.data();
    ClassTables const& classes = m_matcher.m_classes;
    // Only the last byte of the block before matters, and the first of the block after.
    __m128i previous = _mm_slli_si128(asciiByte(units[start - 1]), 15);
    __m128i block;
    __m128i next;
    unsigned inText = 0xFFFF;
    if (start + lanes < size) {
        block = asciiBytes(units + start);
        next = asciiByte(units[start + lanes]);
    } else {
        std::array<char16_t, lanes> last;
        last.fill(padding);
        std::copy(units + start, units + size, last.begin());
        block = asciiBytes(last.data());
        next = asciiByte(padding);
        inText = (1u << (size - start)) - 1;
    }
    __m128i before = _mm_alignr_epi8(block, previous, 15);
    __m128i after = _mm_alignr_epi8(next, block, 1);
    __m128i meet = _mm_and_si128(
        classesOf(loweredBytes(block), loadTable(classes.firstLow), loadTable(classes.firstHigh)),
        classesOf(loweredBytes(after), loadTable(classes.nextLow), loadTable(classes.nextHigh)));
    auto outside = static_cast<unsigned>(_mm_movemask_epi8(block));
    auto outsideBefore = static_cast<unsigned>(_mm_movemask_epi8(before));
    auto outsideAfter = static_cast<unsigned>(_mm_movemask_epi8(after));
    auto hits = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(meet, _mm_setzero_si128())))
        & ~outside & 0xFFFF;
    auto edgeBefore = ~static_cast<unsigned>(_mm_movemask_epi8(wordBytes(before))) & ~outsideBefore & 0xFFFF;
    // The tables decide where a unit outside ASCII leaves it open: such a unit after what
    // may be an edge, an ASCII unit before one, or a hit after one.
    unsigned found = hits & edgeBefore & ~outsideAfter;
    unsigned slow = (edgeBefore | outsideBefore) & (outside | outsideAfter | (outsideBefore & hits));
    m_blockStart = start;
    m_blockEnd = std::min(start + lanes, size);
    m_admitted = (found | slow) & inText;
    m_slow = slow & inText;
}
#else
void TermMatcher::StartCursor::judgeBlock(std::size_t) { }
void TermMatcher::StartCursor::judgeWideBlock(std::size_t) { }
#endif
// An ASCII unit folds to itself lowered, one unit for one, so over ASCII text a term occurs
// where its folding equals the lowered units. Most places where a term may start are ASCII,
// and few terms share a first unit: comparing them in rank order takes the first that occurs
// as the trie's walk does, with fewer branches missed. Uppercase of the 10 MB mixed text: from
// 652 to 634 million instructions (callgrind, one core), the look for an occurrence from 72 to 54.
std::optional<TermMatcher::Match> TermMatcher::occurrenceAmongFew(
    std::u16string_view text, std::size_t start) const
{
    std::size_t const size = text.size();
    for (std::uint32_t rank : m_fewByFirstUnit[asciiLower(text[start])]) {
        std::u16string_view folded = m_terms[rank].folded;
        // A unit outside ASCII may fold to several: the text ending first settles nothing.
        std::size_t matched = 1;
        for (; matched < folded.size() && start + matched < size; ++matched) {
            char16_t unit = text[start + matched];
            if (!isAscii(unit))
                return std::nullopt;
            if (asciiLower(unit) != folded[matched])
                break;
        }
        if (matched < folded.size())
            continue;
        std::size_t end = start + matched;
        if (end == size || isWordEdgeUnit(text[end]))
            return Match { start, end, rank };
    }
    return Match { start, 0, noRank };
}

TermMatcher::Match TermMatcher::occurrenceInTrie(std::u16string_view text, std::size_t start) const
{
    Match best { start, 0, noRank };
    Node node = root;
    std::size_t position = start;
    while (position < text.size()) {
        char16_t unit = text[position];
        // engine_benchmark transformKind/uppercase/1000000: stepping ASCII in place, with the
        // edge look-up inlined, about 10 % faster than folding every scalar.
        if (isAscii(unit)) {
            ++position;
            node = node == root ? m_rootChildren[asciiLower(unit)] : child(node, asciiLower(unit));
            if (node == root)
                return best;
        } else {
            char16_t folded[8];
            int32_t length = foldNextScalar(text, position, folded);
            if (length < 0)
                break;
            for (int32_t i = 0; i < length; ++i) {
                node = node == root ? m_rootChildren[folded[i]] : child(node, folded[i]);
                if (node == root)
                    return best;
            }
        }
        std::uint32_t rank = m_rankEnding[node];
        if (rank < best.rank && (position == text.size() || isWordEdgeUnit(text[position]))) {
            best.rank = rank;
            best.end = position;
        }
    }
    return best;
}

// Scalar by scalar, as the folded scalar must fit the folded term whole; with the end's word
// boundary. For the one start the automaton does not see: inside a surrogate pair.
std::size_t TermMatcher::occurrenceEnd(std::u16string_view text, std::size_t offset, Term const& term) const
{
    std::u16string_view wanted = term.folded;
    std::size_t matched = 0;
    std::size_t position = offset;
    while (matched < wanted.size() && position < text.size()) {
        std::size_t start = position;
        UChar32 scalar = 0;
        U16_NEXT(text.data(), position, text.size(), scalar);
        char16_t buffer[8];
        int32_t length = foldScalar(text, start, position, buffer);
        if (length < 0)
            return 0;
        auto size = static_cast<std::size_t>(length);
        if (matched + size > wanted.size() || wanted.compare(matched, size, buffer, size) != 0)
            return 0;
        matched += size;
    }
    if (matched != wanted.size())
        return 0;
    if (position < text.size() && !isWordEdgeUnit(text[position]))
        return 0;
    return position;
}

namespace {

// One buffer per thread, so that segmenting line after line does not allocate each time.
template<typename Slot> std::vector<Slot>& slotBuffer(std::size_t size)
{
    thread_local std::vector<Slot> slots;
    slots.resize(size);
    return slots;
}

// A power of two, so that a folded position finds its slot with a mask.
std::size_t windowFor(std::size_t longestFolded)
{
    std::size_t window = 1;
    while (window < longestFolded + 1)
        window <<= 1;
    return window;
}

} // namespace

TermMatcher::Scanner::Scanner(TermMatcher const& matcher, std::u16string_view text)
    : m_matcher(matcher)
    , m_text(text)
    , m_slots(slotBuffer<Slot>(windowFor(matcher.m_longestFolded)))
    , m_mask(m_slots.size() - 1)
    , m_settlesEveryPlace(!matcher.m_termsStartingWithTrail.empty())
{
}

std::optional<TermMatcher::Match> TermMatcher::Scanner::next()
{
    if (m_readyTaken == m_ready.size()) {
        m_ready.clear();
        m_readyTaken = 0;
        scanUntilReady();
        if (m_ready.empty())
            return std::nullopt;
    }
    return m_ready[m_readyTaken++];
}

// Between occurrences most of a text can start none: the inside of words, and units no term
// begins with. Those are passed over in a tight loop; the automaton sees the rest.
std::size_t TermMatcher::Scanner::nextPossibleStart(std::size_t position) const
{
    std::size_t const size = m_text.size();
    char16_t const* text = m_text.data();
    Node const* rootChildren = m_matcher.m_rootChildren.data();
    while (position < size) {
        if (position > 0 && !isWordEdgeUnit(text[position - 1])) {
            ++position;
            continue;
        }
        char16_t unit = text[position];
        if (isAscii(unit) && rootChildren[asciiLower(unit)] == root) {
            ++position;
            continue;
        }
        return position;
    }
    return size;
}

void TermMatcher::Scanner::scanUntilReady()
{
    std::size_t const size = m_text.size();
    while (m_ready.empty() && m_position < size) {
        if (m_state == root) {
            std::size_t start = nextPossibleStart(m_position);
            if (start != m_position) {
                // Nothing under way: every place so far has all its candidates.
                settleUpTo(m_folded);
                m_position = start;
                continue;
            }
        }
        place(m_folded, m_position);
        char16_t folded[8];
        int32_t length = foldNextScalar(m_text, m_position, folded);
        // A scalar that cannot be folded is part of no occurrence.
        if (length <= 0)
            m_state = root;
        for (int32_t i = 0; i < length; ++i) {
            if (i > 0)
                place(m_folded, noStart); // inside one scalar's folding: no term starts there
            m_state = m_matcher.step(m_state, folded[i]);
            ++m_folded;
        }
        if (m_state != root && (m_position == size || isWordEdgeUnit(m_text[m_position])))
            collectEndingHere();
    }
    if (m_ready.empty())
        settleUpTo(m_folded);
}

// Before a slot is used again, the start it held is settled: no term is long enough to end
// later than that.
void TermMatcher::Scanner::place(std::size_t folded, std::size_t start)
{
    if (folded > m_mask)
        settleUpTo(folded - m_mask);
    m_slots[folded & m_mask] = { start, 0, noRank };
}

// Every term that ends here, at a word edge, as a candidate for the place it starts at.
void TermMatcher::Scanner::collectEndingHere()
{
    Node node = m_matcher.m_rankEnding[m_state] != noRank ? m_state : m_matcher.m_nextEnding[m_state];
    for (; node != root; node = m_matcher.m_nextEnding[node]) {
        auto& slot = m_slots[(m_folded - m_matcher.m_depth[node]) & m_mask];
        if (slot.start == noStart || (slot.start > 0 && !isWordEdgeUnit(m_text[slot.start - 1])))
            continue;
        std::uint32_t rank = m_matcher.m_rankEnding[node];
        if (rank < slot.rank) {
            m_candidates += slot.rank == noRank;
            slot.rank = rank;
            slot.end = m_position;
        }
    }
}

// Settles every place before this folded position. Most have no candidate: while none is
// pending, there is nothing to look at.
void TermMatcher::Scanner::settleUpTo(std::size_t folded)
{
    if (m_candidates == 0 && !m_settlesEveryPlace) {
        m_settled = std::max(m_settled, folded);
        return;
    }
    while (m_settled < folded)
        settle(m_settled++);
}

// The place at this folded position has all its candidates: take the best one unless an
// earlier occurrence covers it.
void TermMatcher::Scanner::settle(std::size_t folded)
{
    Slot const& slot = m_slots[folded & m_mask];
    if (slot.start == noStart)
        return;
    if (slot.rank != noRank) {
        --m_candidates;
        if (slot.start >= m_searchFrom)
            take({ slot.start, slot.end, slot.rank });
    }
    std::size_t inside = slot.start + 1;
    if (!m_settlesEveryPlace || inside >= m_text.size() || inside < m_searchFrom
        || !U16_IS_LEAD(m_text[slot.start]) || !U16_IS_TRAIL(m_text[inside]))
        return;
    for (std::uint32_t rank : m_matcher.m_termsStartingWithTrail) {
        if (std::size_t end = m_matcher.occurrenceEnd(m_text, inside, m_matcher.m_terms[rank])) {
            take({ inside, end, rank });
            return;
        }
    }
}

void TermMatcher::Scanner::take(Match match)
{
    m_ready.push_back(match);
    m_searchFrom = match.end;
}

std::shared_ptr<TermMatcher const> termMatcherFor(std::vector<std::u16string> const& terms)
{
    static std::mutex mutex;
    static std::vector<std::u16string> lastTerms;
    static std::shared_ptr<TermMatcher const> lastMatcher;
    std::lock_guard lock(mutex);
    if (!lastMatcher || terms != lastTerms) {
        lastMatcher = std::make_shared<TermMatcher const>(terms);
        lastTerms = terms;
    }
    return lastMatcher;
}

} // namespace wordloom::fast
