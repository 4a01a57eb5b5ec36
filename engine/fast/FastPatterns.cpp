// SPDX-License-Identifier: MIT
#include "engine/fast/FastPatterns.h"

#include "engine/fast/FastBlocks.h"
#include "engine/fast/FastTables.h"
#include "engine/fast/FastText.h"
#include "text/ProcessorFeatures.h"

#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/utf16.h>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <memory>

namespace wordloom::fast {

namespace {

// Finds URLs, e-mail addresses, file paths, tags, code spans, letter words and shouted words in
// UTF-16 text with hand-written scans that follow regular-expression rules, ICU's \b among them.
// Character classes come from ICU sets, folded into one flag word per character: BMP units go
// through a shared table, supplementary characters are computed at each query. The find functions
// jump to a rare trigger such as '@' or a backtick, grow a match around it and resume past its
// end, so the matches of one call are in text order and do not overlap. The two word visitors walk
// maximal runs of one class instead and test the word boundaries at their ends.
enum ClassFlag : uint16_t {
    regexWord = 1 << 0, // ICU's word set behind \b
    regexTransparent = 1 << 1, // Grapheme_Extend or Cf: \b looks through it
    regexSpace = 1 << 2, // \s
    letter = 1 << 3, // \p{L}
    uppercaseLetter = 1 << 4, // \p{Lu}
    tagBody = 1 << 5, // [\p{L}\p{N}_]
    emailLocal = 1 << 6, // [A-Z0-9._%+\-] closed over case
    emailDomain = 1 << 7, // [A-Z0-9.\-] closed over case
    emailLetter = 1 << 8, // [A-Z] closed over case
};

// The sets as ICU's regular-expression compiler builds them.
struct PatternSets {
    icu::UnicodeSet word;
    icu::UnicodeSet space;
    icu::UnicodeSet local;
    icu::UnicodeSet domain;
    icu::UnicodeSet letters;
    // The callback holds this object's address, so a copied or moved PatternSets would leave the
    // table calling into the old one; sets() builds it in place and hands out only a reference.
    LazyBmpTable<uint16_t> bmp { [this](char16_t unit) { return compute(unit); } };

    PatternSets()
    {
        UErrorCode status = U_ZERO_ERROR;
        word.applyPattern(u"[\\p{Alphabetic}\\p{M}\\p{Nd}\\p{Pc}\\u200c\\u200d]", status);
        space.applyPattern(u"[\\p{WhiteSpace}]", status);
        local.applyPattern(u"[A-Z0-9._%+\\-]", status);
        domain.applyPattern(u"[A-Z0-9.\\-]", status);
        letters.applyPattern(u"[A-Z]", status);
        // Closing over case adds the small letters and the non-ASCII characters that fold to a
        // member, such as 'ſ' for S. Strings are dropped because the flags describe single code
        // points.
        for (icu::UnicodeSet* set : { &local, &domain, &letters }) {
            set->closeOver(USET_CASE_INSENSITIVE);
            set->removeAllStrings();
        }
    }

    // Takes any code point, lone surrogates included. 'A' gets regexWord, letter, uppercaseLetter,
    // tagBody and all three e-mail flags, while '_' gets regexWord, tagBody and emailLocal but not
    // emailDomain.
    uint16_t compute(UChar32 c) const
    {
        uint16_t flags = 0;
        int8_t type = u_charType(c);
        uint32_t mask = U_MASK(type);
        if (word.contains(c))
            flags |= regexWord;
        // A character can be both word and transparent: U+200C and combining accents are.
        // isRegexWordBoundary therefore tests the transparent flag before the word flag.
        if (u_hasBinaryProperty(c, UCHAR_GRAPHEME_EXTEND) || type == U_FORMAT_CHAR)
            flags |= regexTransparent;
        if (space.contains(c))
            flags |= regexSpace;
        if (mask & U_GC_L_MASK)
            flags |= letter | tagBody;
        if (type == U_UPPERCASE_LETTER)
            flags |= uppercaseLetter;
        // All of \p{N} counts here, while the word set takes only \p{Nd} among numbers, so '²' can
        // be in a tag body without being a word character.
        if ((mask & U_GC_N_MASK) || c == u'_')
            flags |= tagBody;
        if (local.contains(c))
            flags |= emailLocal;
        if (domain.contains(c))
            flags |= emailDomain;
        if (letters.contains(c))
            flags |= emailLetter;
        return flags;
    }
};

PatternSets const& sets()
{
    // The object is never deleted, so references to it stay valid even while other statics are
    // being destroyed, and its address stays fixed for the callback stored in the table.
    static PatternSets const* const instance = new PatternSets();
    return *instance;
}

uint16_t flagsOf(UChar32 c)
{
    if (c < 0x10000)
        return sets().bmp[static_cast<char16_t>(c)];
    return sets().compute(c);
}

// Looks at one code unit, so half of a surrogate pair is classed as a surrogate and not as the
// character it belongs to. Use it only for classes whose members are all in the BMP; others need
// flagsOf on a whole scalar.
bool unitHas(char16_t unit, uint16_t flag)
{
    return (sets().bmp[unit] & flag) != 0;
}

// The scalar starting at offset and where it ends (a lone surrogate is its own scalar).
UChar32 scalarAt(std::u16string_view text, std::size_t offset, std::size_t& end)
{
    UChar32 c = 0;
    end = offset;
    U16_NEXT(text.data(), end, text.size(), c);
    return c;
}

// Returns the offset unchanged when no member starts there, which callers use to detect an empty
// run. Surrogates take the slower path, so a pair is accepted or refused as a whole.
std::size_t runEnd(std::u16string_view text, std::size_t offset, uint16_t flag)
{
    auto const& bmp = sets().bmp;
    while (offset < text.size()) {
        char16_t unit = text[offset];
        if (!U16_IS_SURROGATE(unit)) {
            if (!(bmp[unit] & flag))
                break;
            ++offset;
            continue;
        }
        std::size_t next = 0;
        if (!(flagsOf(scalarAt(text, offset, next)) & flag))
            break;
        offset = next;
    }
    return offset;
}

// The next unit from `offset` on that is a control or space, outside ASCII, or (with `quotes`)
// one of < > ' ": the only units that can end the body of a path or a link. Eight units a
// compare: uppercase of the 10 MB mixed text from 530 to 514 million instructions (callgrind,
// one core), paths and links from 40 to 22 million.
std::size_t nextBodyStopCandidate(std::u16string_view text, std::size_t offset, bool quotes)
{
#if defined(__SSE2__)
    // Unsigned comparisons through signed ones, both sides moved by 0x8000.
    __m128i const bias = _mm_set1_epi16(static_cast<short>(0x8000));
    __m128i const firstPrintable = _mm_set1_epi16(0x21);
    __m128i const printable = _mm_set1_epi16(static_cast<short>((0x7F - 0x21) ^ 0x8000));
    __m128i const stops[]
        = { _mm_set1_epi16(u'<'), _mm_set1_epi16(u'>'), _mm_set1_epi16(u'\''), _mm_set1_epi16(u'"') };
    while (offset + 8 <= text.size()) {
        __m128i units = _mm_loadu_si128(reinterpret_cast<__m128i const*>(text.data() + offset));
        __m128i hits = _mm_cmpgt_epi16(_mm_xor_si128(_mm_sub_epi16(units, firstPrintable), bias), printable);
        if (quotes) {
            for (__m128i stop : stops)
                hits = _mm_or_si128(hits, _mm_cmpeq_epi16(units, stop));
        }
        if (int mask = _mm_movemask_epi8(hits))
            return offset + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask))) / 2;
        offset += 8;
    }
#else
    static_cast<void>(quotes);
#endif
    return offset;
}

// [^\s]*: whitespace is all in the BMP, so code units decide.
std::size_t nonSpaceRunEnd(std::u16string_view text, std::size_t offset)
{
    for (offset = nextBodyStopCandidate(text, offset, false); offset < text.size();
         offset = nextBodyStopCandidate(text, offset + 1, false)) {
        if (unitHas(text[offset], regexSpace))
            return offset;
    }
    return offset;
}

bool isUrlStop(char16_t unit)
{
    return unit == u'<' || unit == u'>' || unit == u'\'' || unit == u'"' || unitHas(unit, regexSpace);
}

// `lower` must be a small ASCII letter. The bounds check lets callers probe past the end of the
// text and get false.
bool unitIs(std::u16string_view text, std::size_t offset, char16_t lower)
{
    return offset < text.size() && asciiLower(text[offset]) == lower && isAscii(text[offset]);
}

bool literalAt(std::u16string_view text, std::size_t offset, std::u16string_view literal)
{
    // The size test comes first because substr throws when the offset lies beyond the end. The
    // comparison is case-sensitive.
    return text.size() >= offset + literal.size() && text.substr(offset, literal.size()) == literal;
}

// After "http://", "https://" or "www." in any case ('ſ' folds to 's'), if one starts here.
std::size_t urlPrefixEnd(std::u16string_view text, std::size_t offset)
{
    if (unitIs(text, offset, u'h')) {
        // Zero can stand for "no prefix" because a real prefix ends at least four units after its
        // start.
        if (!unitIs(text, offset + 1, u't') || !unitIs(text, offset + 2, u't')
            || !unitIs(text, offset + 3, u'p'))
            return 0;
        std::size_t after = offset + 4;
        if (after < text.size() && (unitIs(text, after, u's') || text[after] == u'\u017F')
            && literalAt(text, after + 1, u"://"))
            return after + 4;
        return literalAt(text, after, u"://") ? after + 3 : 0;
    }
    if (unitIs(text, offset, u'w') && unitIs(text, offset + 1, u'w') && unitIs(text, offset + 2, u'w')
        && literalAt(text, offset + 3, u"."))
        return offset + 4;
    return 0;
}

std::size_t pathNameEnd(std::u16string_view text, std::size_t afterSlash)
{
    static constexpr std::u16string_view names[] = { u"Users", u"home", u"var", u"tmp", u"private",
        u"Applications", u"Library", u"System", u"Volumes" };
    // Nothing is asked of the character after the name, so "/variable" yields the end of "/var".
    // No name is a prefix of another, so their order does not affect the result.
    for (std::u16string_view name : names) {
        if (literalAt(text, afterSlash, name))
            return afterSlash + name.size();
    }
    return 0;
}

// The end of a path match starting at offset, or 0.
std::size_t filePathEnd(std::u16string_view text, std::size_t offset)
{
    char16_t unit = text[offset];
    // A slash after the root pulls in everything up to the next whitespace, possibly nothing: "~"
    // ends at 1, "~/" at 2 and "~/a b" at 3.
    auto optionalTail = [&](std::size_t after) {
        return literalAt(text, after, u"/") ? nonSpaceRunEnd(text, after + 1) : after;
    };
    if (unit == u'/') {
        std::size_t nameEnd = pathNameEnd(text, offset + 1);
        return nameEnd ? optionalTail(nameEnd) : 0;
    }
    if (unit == u'~')
        return optionalTail(offset + 1);
    if (isAsciiLetter(unit) && literalAt(text, offset + 1, u":\\"))
        return nonSpaceRunEnd(text, offset + 3);
    return 0;
}

// A run of `flag` scalars that can end a \b...\b match: visit the first start inside it
// that ICU's search would take.
void visitRunMatch(std::u16string_view text, std::size_t runStart, std::size_t end,
    std::size_t minimumScalars, MatchVisitor const& visit)
{
    // A run that stops inside a word is refused outright: in "NASAs" the capitals end at 4 with a
    // word character on both sides, so no boundary is there.
    if (!isRegexWordBoundary(text, end))
        return;
    std::size_t start = runStart;
    while (start < end) {
        std::size_t scalars = 0;
        // Counts scalars, not units, and stops at the minimum. Later starts leave even fewer, so
        // falling short ends the search.
        for (std::size_t i = start; i < end && scalars < minimumScalars; ++scalars) {
            U16_FWD_1(text.data(), i, end);
        }
        if (scalars < minimumScalars)
            return;
        // The run may begin inside a word or with a transparent character, so later starts are
        // tried too. In "9NASA" the starts 1, 2 and 3 each follow a word character, and at 4 too
        // few capitals remain, so nothing is visited.
        if (isRegexWordBoundary(text, start)) {
            visit({ start, end });
            return;
        }
        U16_FWD_1(text.data(), start, end);
    }
}

// The next unit that is an ASCII capital or not ASCII at all.
std::size_t nextCapitalCandidate(std::u16string_view text, std::size_t offset)
{
    // Units below 'A' wrap to large values in the subtraction, so one comparison checks both ends
    // of the range. The bitwise | evaluates both tests without a branch between them.
    auto candidate = [](char16_t unit) {
        return static_cast<unsigned>(static_cast<char16_t>(unit - u'A') < 26)
            | static_cast<unsigned>(unit >= 0x80);
    };
    while (offset < text.size() && !candidate(text[offset]))
        ++offset;
    return offset;
}

// `flag` must be letter or uppercaseLetter: the ASCII shortcut treats every other flag as letter.
// Runs are maximal, and visitRunMatch has already tried the starts inside one, so the scan can
// resume at its end.
void forEachRunMatch(
    std::u16string_view text, uint16_t flag, std::size_t minimumScalars, MatchVisitor const& visit)
{
    std::size_t offset = 0;
    while (offset < text.size()) {
        char16_t unit = text[offset];
        std::size_t end = offset + 1;
        if (isAscii(unit)) {
            bool member = flag == uppercaseLetter ? unit >= u'A' && unit <= u'Z' : isAsciiLetter(unit);
            if (!member) {
                ++offset;
                if (flag == uppercaseLetter)
                    offset = nextCapitalCandidate(text, offset);
                continue;
            }
            // A capital before a small ASCII letter is a run of one that ends inside a word:
            // no shouted word, and the small letter cannot start one.
            if (flag == uppercaseLetter && end < text.size() && text[end] >= u'a' && text[end] <= u'z') {
                offset = nextCapitalCandidate(text, end + 1);
                continue;
            }
        } else if (!(flagsOf(scalarAt(text, offset, end)) & flag)) {
            // scalarAt has set `end` in the condition above, so a surrogate pair is skipped whole.
            offset = end;
            continue;
        }
        // ASCII letters are passed without table lookups; runEnd then carries on from the first
        // other unit.
        if (flag == letter) {
            while (end < text.size() && isAsciiLetter(text[end]))
                ++end;
        }
        end = runEnd(text, end, flag);
        visitRunMatch(text, offset, end, minimumScalars, visit);
        offset = end;
    }
}

} // namespace

// Compares the word status of the character at the offset with that of the nearest non-transparent
// one before it; both ends of the text count as non-word. With 'e', U+0301 and a space, offset 1
// is no boundary because the accent is transparent, while offset 2 is one because the look back
// passes the accent and finds 'e'.
bool isRegexWordBoundary(std::u16string_view text, std::size_t offset)
{
    std::size_t size = text.size();
    bool atWord = false;
    if (offset < size) {
        UChar32 c = 0;
        U16_GET(text.data(), 0, offset, size, c);
        uint16_t flags = flagsOf(c);
        if (flags & regexTransparent)
            return false;
        atWord = flags & regexWord;
    }
    bool beforeWord = false;
    std::size_t cursor = offset;
    while (cursor > 0) {
        UChar32 previous = 0;
        U16_PREV(text.data(), 0, cursor, previous);
        uint16_t flags = flagsOf(previous);
        if (!(flags & regexTransparent)) {
            beforeWord = flags & regexWord;
            break;
        }
    }
    return atWord != beforeWord;
}

// The next offset where "ht" or "ww" starts, in any case: the only places a URL prefix can
// begin. Pairs are rare in prose where single 'h' and 'w' are not, so eight places are tested
// at once (cli/bench/peers.sh, perf of uppercase of the mixed text: findUrls from 6.6 % of the
// time to about 1 %).
namespace {

bool startsUrlPair(std::u16string_view text, std::size_t i)
{
    unsigned first = text[i] | 0x20u;
    unsigned second = text[i + 1] | 0x20u;
    return (static_cast<unsigned>(first == u'h') & static_cast<unsigned>(second == u't'))
        | (static_cast<unsigned>(first == u'w') & static_cast<unsigned>(second == u'w'));
}

} // namespace

std::size_t nextUrlCandidate(std::u16string_view text, std::size_t offset)
{
#if defined(__SSE2__)
    __m128i const caseBit = _mm_set1_epi16(0x20);
    __m128i const h = _mm_set1_epi16(u'h');
    __m128i const t = _mm_set1_epi16(u't');
    __m128i const w = _mm_set1_epi16(u'w');
    while (offset + 9 <= text.size()) {
        auto const* units = reinterpret_cast<__m128i const*>(text.data() + offset);
        __m128i first = _mm_or_si128(_mm_loadu_si128(units), caseBit);
        __m128i second = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<__m128i const*>(text.data() + offset + 1)), caseBit);
        __m128i hits = _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi16(first, h), _mm_cmpeq_epi16(second, t)),
            _mm_and_si128(_mm_cmpeq_epi16(first, w), _mm_cmpeq_epi16(second, w)));
        if (int mask = _mm_movemask_epi8(hits))
            return offset + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask))) / 2;
        offset += 8;
    }
#endif
    while (offset + 1 < text.size() && !startsUrlPair(text, offset))
        ++offset;
    return offset + 1 < text.size() ? offset : text.size();
}

namespace {

constexpr std::u16string_view triggerUnits = u"@#/~:`";

bool isTriggerUnit(char16_t unit)
{
    return triggerUnits.find(unit) != std::u16string_view::npos;
}

} // namespace

#if defined(WORDLOOM_CPU_DISPATCH)
// Thirty-two places a step where the processor has AVX2, each unit sorted by nibble tables into
// the trigger units and the letters of a link's start (each class exact: a low and a high nibble
// in common name only its units). Against comparing sixteen 16-bit units with each: the trigger
// scan from 35 to 18 million instructions on the 10 MB mixed text (callgrind), whole uppercase
// from 620 to 603 million. Answers where the scan stopped.
namespace {

enum TriggerClass : std::uint8_t {
    hashSign = 1,
    slash = 2,
    colon = 4,
    atSignOrBacktick = 8,
    tilde = 16,
    triggerUnit = 31,
    letterH = 32,
    letterW = 64,
    letterT = 128,
};

constexpr std::array<std::uint8_t, 16> triggerLowNibbles = [] {
    std::array<std::uint8_t, 16> table {};
    table[0x3] = hashSign;
    table[0xF] = slash;
    table[0xA] = colon;
    table[0x0] = atSignOrBacktick;
    table[0xE] = tilde;
    table[0x8] = letterH;
    table[0x7] = letterW;
    table[0x4] = letterT;
    return table;
}();

constexpr std::array<std::uint8_t, 16> triggerHighNibbles = [] {
    std::array<std::uint8_t, 16> table {};
    table[0x2] = hashSign | slash;
    table[0x3] = colon;
    table[0x4] = atSignOrBacktick | letterH;
    table[0x5] = letterW | letterT;
    table[0x6] = atSignOrBacktick | letterH;
    table[0x7] = tilde | letterW | letterT;
    return table;
}();

// Each class's bit moved to the top of its byte, where a movemask reads it.
__attribute__((target("avx2"))) unsigned classMask(__m256i classes, int shift)
{
    return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_slli_epi16(classes, shift)));
}

} // namespace

__attribute__((target("avx2"))) std::size_t SpanTriggers::recordWide(std::u16string_view text)
{
    constexpr std::size_t lanes = 32;
    __m256i const low = loadTableWide(triggerLowNibbles);
    __m256i const high = loadTableWide(triggerHighNibbles);
    __m256i const units = _mm256_set1_epi8(static_cast<char>(triggerUnit));
    std::size_t offset = 0;
    while (offset + lanes + 1 <= text.size()) {
        __m256i here = classesOfWide(asciiBytesWide(text.data() + offset), low, high);
        __m256i next = classesOfWide(asciiBytesWide(text.data() + offset + 1), low, high);
        unsigned unitHits = ~static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(here, units), _mm256_setzero_si256())));
        unsigned linkStarts
            = (classMask(here, 2) & classMask(next, 0)) | (classMask(here, 1) & classMask(next, 1));
        for (unsigned mask = unitHits | linkStarts; mask; mask &= mask - 1)
            m_positions.push_back(
                static_cast<std::uint32_t>(offset + static_cast<std::size_t>(std::countr_zero(mask))));
        offset += lanes;
    }
    return offset;
}
#endif

bool SpanTriggers::fits(std::u16string_view text)
{
    return text.size() < UINT32_MAX;
}

// Eight places a compare: each trigger unit and the two units of a link's start. One pass for
// every detector instead of one each (and the code spans' three more for a part's passage):
// uppercase of the 10 MB mixed text on one core from 741 to 710 million instructions
// (callgrind): the detectors with their own scans (and the code spans' passage) had cost 137
// million, the trigger scan and the detectors on it cost 113 (92 with the wide scan below).
SpanTriggers::SpanTriggers(std::u16string_view text)
{
    std::size_t offset = 0;
#if defined(WORDLOOM_CPU_DISPATCH)
    if (hasAvx2())
        offset = recordWide(text);
#endif
    auto record = [&](std::size_t i) {
        if (isTriggerUnit(text[i]) || (i + 1 < text.size() && startsUrlPair(text, i)))
            m_positions.push_back(static_cast<std::uint32_t>(i));
    };
#if defined(__SSE2__)
    __m128i const caseBit = _mm_set1_epi16(0x20);
    __m128i const h = _mm_set1_epi16(u'h');
    __m128i const t = _mm_set1_epi16(u't');
    __m128i const w = _mm_set1_epi16(u'w');
    __m128i units[triggerUnits.size()];
    for (std::size_t i = 0; i < triggerUnits.size(); ++i)
        units[i] = _mm_set1_epi16(static_cast<short>(triggerUnits[i]));
    while (offset + 9 <= text.size()) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<__m128i const*>(text.data() + offset));
        __m128i first = _mm_or_si128(block, caseBit);
        __m128i second = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<__m128i const*>(text.data() + offset + 1)), caseBit);
        __m128i hits = _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi16(first, h), _mm_cmpeq_epi16(second, t)),
            _mm_and_si128(_mm_cmpeq_epi16(first, w), _mm_cmpeq_epi16(second, w)));
        for (__m128i unit : units)
            hits = _mm_or_si128(hits, _mm_cmpeq_epi16(block, unit));
        // Two mask bits a unit: every other one stands for it.
        for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits)) & 0x5555u; mask; mask &= mask - 1)
            m_positions.push_back(static_cast<std::uint32_t>(offset + std::countr_zero(mask) / 2));
        offset += 8;
    }
#endif
    for (; offset < text.size(); ++offset)
        record(offset);
}

namespace {

// The next place from `from` on where a unit of a set (or a link's start) stands in the text as
// it is now, through the places recorded before any span was blanked out: blanking leaves
// U+E000 and U+E001, which trigger nothing, so no place is missed.
class TriggerWalk {
public:
    // None: no triggers to walk, the detector scans the text itself.
    explicit TriggerWalk(SpanTriggers const* triggers)
        : m_active(triggers != nullptr)
    {
        if (triggers)
            m_positions = triggers->positions();
    }

    bool active() const { return m_active; }

    template<typename Is> std::size_t next(std::u16string_view text, std::size_t from, Is const& is)
    {
        if (m_index > 0 && m_positions[m_index - 1] >= from)
            m_index = static_cast<std::size_t>(
                std::lower_bound(m_positions.begin(), m_positions.end(), from) - m_positions.begin());
        while (m_index < m_positions.size() && m_positions[m_index] < from)
            ++m_index;
        for (; m_index < m_positions.size(); ++m_index) {
            std::size_t position = m_positions[m_index];
            if (is(text, position)) {
                ++m_index;
                return position;
            }
        }
        return text.size();
    }

private:
    bool m_active;
    std::span<std::uint32_t const> m_positions;
    std::size_t m_index { 0 };
};

template<std::size_t Size> struct UnitIs {
    UnitSet<Size> const& set;
    bool operator()(std::u16string_view text, std::size_t position) const
    {
        return set.contains(text[position]);
    }
};

// The places a detector looks at: found by its own scan of the text, or among the triggers.
template<std::size_t Size> struct UnitFinder {
    UnitSet<Size> const& set;
    TriggerWalk walk;

    UnitFinder(UnitSet<Size> const& units, SpanTriggers const* triggers)
        : set(units)
        , walk(triggers)
    {
    }

    std::size_t operator()(std::u16string_view text, std::size_t from)
    {
        if (walk.active())
            return walk.next(text, from, UnitIs<Size> { set });
        return findFirstOf(text, from, set);
    }
};

std::vector<Match> urlsIn(std::u16string_view text, SpanTriggers const* triggers)
{
    TriggerWalk walk(triggers);
    auto next = [&](std::size_t from) {
        if (!walk.active())
            return nextUrlCandidate(text, from);
        return walk.next(text, from, [](std::u16string_view units, std::size_t i) {
            return i + 1 < units.size() && startsUrlPair(units, i);
        });
    };
    std::vector<Match> matches;
    for (std::size_t offset = next(0); offset < text.size();) {
        std::size_t prefixEnd = urlPrefixEnd(text, offset);
        if (prefixEnd && isRegexWordBoundary(text, offset)) {
            std::size_t end = prefixEnd;
            for (end = nextBodyStopCandidate(text, end, true); end < text.size() && !isUrlStop(text[end]);)
                end = nextBodyStopCandidate(text, end + 1, true);
            if (end > prefixEnd) {
                matches.push_back({ offset, end });
                offset = next(end);
                continue;
            }
        }
        offset = next(offset + 1);
    }
    return matches;
}

std::vector<Match> emailsIn(std::u16string_view text, SpanTriggers const* triggers)
{
    std::vector<Match> matches;
    std::size_t searchStart = 0;
    static constexpr UnitSet<1> atSign(u"@");
    UnitFinder next(atSign, triggers);
    for (std::size_t at = next(text, 0); at < text.size(); at = next(text, at + 1)) {
        if (at < searchStart)
            continue;
        std::size_t start = at;
        while (start > searchStart && unitHas(text[start - 1], emailLocal))
            --start;
        if (start == at)
            continue;
        std::size_t domainEnd = at + 1;
        while (domainEnd < text.size() && unitHas(text[domainEnd], emailDomain))
            ++domainEnd;
        // The domain run gives back characters until a dot followed by two letters remains;
        // letters are domain characters, so they can only lie inside the run.
        std::size_t dot = domainEnd;
        bool found = false;
        while (!found && dot > at + 2) {
            --dot;
            found = text[dot] == u'.' && dot + 2 < text.size() && unitHas(text[dot + 1], emailLetter)
                && unitHas(text[dot + 2], emailLetter);
        }
        if (!found)
            continue;
        std::size_t end = dot + 1;
        while (end < text.size() && unitHas(text[end], emailLetter))
            ++end;
        matches.push_back({ start, end });
        searchStart = end;
    }
    return matches;
}

std::vector<Match> filePathsIn(std::u16string_view text, SpanTriggers const* triggers)
{
    // A drive letter is found through the colon after it.
    static constexpr UnitSet<3> pathTriggers(u"/~:");
    UnitFinder next(pathTriggers, triggers);
    std::vector<Match> matches;
    std::size_t searchStart = 0;
    for (std::size_t at = next(text, 0); at < text.size(); at = next(text, searchStart)) {
        std::size_t start = at;
        if (text[at] == u':') {
            if (at == searchStart || !isAsciiLetter(text[at - 1])) {
                searchStart = at + 1;
                continue;
            }
            start = at - 1;
        }
        std::size_t end = filePathEnd(text, start);
        if (end) {
            matches.push_back({ start, end });
            searchStart = end;
        } else {
            searchStart = at + 1;
        }
    }
    return matches;
}

std::vector<Match> hashtagsAndMentionsIn(std::u16string_view text, SpanTriggers const* triggers)
{
    static constexpr UnitSet<2> signs(u"@#");
    UnitFinder next(signs, triggers);
    std::vector<Match> matches;
    for (std::size_t offset = next(text, 0); offset < text.size();) {
        std::size_t end = runEnd(text, offset + 1, tagBody);
        if (end > offset + 1) {
            matches.push_back({ offset, end });
            offset = next(text, end);
        } else {
            offset = next(text, offset + 1);
        }
    }
    return matches;
}

} // namespace

std::vector<Match> findUrls(std::u16string_view text)
{
    return urlsIn(text, nullptr);
}
std::vector<Match> findUrls(std::u16string_view text, SpanTriggers const& triggers)
{
    return urlsIn(text, &triggers);
}
std::vector<Match> findEmails(std::u16string_view text)
{
    return emailsIn(text, nullptr);
}
std::vector<Match> findEmails(std::u16string_view text, SpanTriggers const& triggers)
{
    return emailsIn(text, &triggers);
}
std::vector<Match> findFilePaths(std::u16string_view text)
{
    return filePathsIn(text, nullptr);
}
std::vector<Match> findFilePaths(std::u16string_view text, SpanTriggers const& triggers)
{
    return filePathsIn(text, &triggers);
}
std::vector<Match> findHashtagsAndMentions(std::u16string_view text)
{
    return hashtagsAndMentionsIn(text, nullptr);
}
std::vector<Match> findHashtagsAndMentions(std::u16string_view text, SpanTriggers const& triggers)
{
    return hashtagsAndMentionsIn(text, &triggers);
}

namespace {

// Where a span is blanked out, the working text holds U+E000; a code span over one is dropped.
constexpr std::size_t noBlank = SIZE_MAX;

std::size_t firstBlank(std::u16string_view text)
{
    static constexpr UnitSet<1> blanked(u"\uE000");
    std::size_t found = findFirstOf(text, 0, blanked);
    return found < text.size() ? found : noBlank;
}

// Blanked spans lie all over a text that has any: from the end, the last is near.
std::size_t lastBlank(std::u16string_view text)
{
    for (std::size_t i = text.size(); i-- > 0;) {
        if (text[i] == u'\uE000')
            return i;
    }
    return noBlank;
}

std::vector<std::size_t> backticksOf(std::u16string_view text, SpanTriggers const* triggers)
{
    static constexpr UnitSet<1> backtick(u"`");
    UnitFinder next(backtick, triggers);
    std::vector<std::size_t> backticks;
    for (std::size_t at = next(text, 0); at < text.size(); at = next(text, at + 1))
        backticks.push_back(at);
    return backticks;
}

} // namespace

CodeSpanScan::CodeSpanScan(std::u16string_view text, SpanTriggers const* triggers)
    : m_text(text)
    , m_backticks(backticksOf(text, triggers))
{
}

// The code spans from the first backtick to pair on (a text entered inside a span gives its
// first backtick to that span), and the backtick left without a partner, if any.
std::vector<Match> CodeSpanScan::paired(bool enteredOpen, std::size_t& leftOpenAt) const
{
    std::vector<Match> matches;
    std::size_t const count = m_backticks.size();
    std::size_t open = enteredOpen && count > 0 ? 1 : 0;
    leftOpenAt = m_text.size();
    while (open < count) {
        if (open + 1 == count) {
            leftOpenAt = m_backticks[open];
            break;
        }
        std::size_t opening = m_backticks[open];
        std::size_t closing = m_backticks[open + 1];
        if (closing == opening + 1) {
            ++open;
            continue;
        }
        matches.push_back({ opening, closing + 1 });
        open += 2;
    }
    return matches;
}

// The first and the last blanked span of a text, if any.
struct Blanks {
    std::size_t first;
    std::size_t last;
    bool from(std::size_t offset) const { return last != noBlank && last >= offset; }
};

namespace {

Blanks blanksOf(std::u16string_view text)
{
    std::size_t first = firstBlank(text);
    return { first, first == noBlank ? noBlank : lastBlank(text) };
}

} // namespace

CodeSpanState CodeSpanScan::stateAfter(CodeSpanState entering, Blanks const& blanks) const
{
    bool enteredOpen = entering != CodeSpanState::closed;
    if (enteredOpen && m_backticks.empty())
        return entering == CodeSpanState::openBlocked || blanks.from(0) ? CodeSpanState::openBlocked
                                                                        : CodeSpanState::openClear;
    std::size_t leftOpenAt = 0;
    paired(enteredOpen, leftOpenAt);
    if (leftOpenAt == m_text.size())
        return CodeSpanState::closed;
    return blanks.from(leftOpenAt) ? CodeSpanState::openBlocked : CodeSpanState::openClear;
}

CodeSpanPassage CodeSpanScan::passage() const
{
    Blanks const blanks = blanksOf(m_text);
    std::size_t firstBacktick = m_backticks.empty() ? m_text.size() : m_backticks.front();
    return CodeSpanPassage { { stateAfter(CodeSpanState::closed, blanks),
                                 stateAfter(CodeSpanState::openBlocked, blanks),
                                 stateAfter(CodeSpanState::openClear, blanks) },
        blanks.first != noBlank && blanks.first < firstBacktick };
}

std::vector<Match> CodeSpanScan::spans(CodeSpanState entering) const
{
    std::size_t leftOpenAt = 0;
    return paired(entering != CodeSpanState::closed, leftOpenAt);
}

std::vector<Match> findCodeSpans(std::u16string_view text)
{
    std::size_t leftOpenAt = 0;
    return CodeSpanScan(text).paired(false, leftOpenAt);
}

void forEachLetterWord(std::u16string_view text, MatchVisitor const& visit)
{
    forEachRunMatch(text, letter, 1, visit);
}

void forEachShoutedWord(std::u16string_view text, MatchVisitor const& visit)
{
    // The minimum of two keeps a lone "I" or "A" from counting as shouted. It is in scalars, so
    // one capital outside the BMP is not enough either.
    forEachRunMatch(text, uppercaseLetter, 2, visit);
}

} // namespace wordloom::fast
