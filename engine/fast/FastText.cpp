// SPDX-License-Identifier: MIT
#include "engine/fast/FastText.h"

#include "engine/fast/FastTables.h"

#include "engine/CharacterClasses.h"
#include "engine/TextTransformer.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace wordloom::fast {

void reserveWorkingText(std::u16string& text, std::size_t units, std::size_t expectedLength)
{
    if (text.capacity() >= units)
        return;
    text.reserve(units);
    constexpr std::uintptr_t hugePage = std::uintptr_t { 1 } << 21;
    auto begin = reinterpret_cast<std::uintptr_t>(text.data());
    std::size_t expectedUnits = std::min(expectedLength, text.capacity());
    std::uintptr_t alignedBegin = (begin + hugePage - 1) & ~(hugePage - 1);
    std::uintptr_t alignedEnd = (begin + expectedUnits * sizeof(char16_t)) & ~(hugePage - 1);
    // Only worth it when most of the buffer is whole huge pages; the advice is a hint, and a
    // system without them simply keeps small pages.
    if (alignedEnd < alignedBegin + 2 * hugePage)
        return;
    madvise(reinterpret_cast<void*>(alignedBegin), alignedEnd - alignedBegin, MADV_HUGEPAGE);
}

namespace {

// Grapheme-break facts about one BMP code unit, enough to decide most boundaries without
// running the rules.
enum UnitFlag : uint8_t {
    breaksAfter = 1, // Control or LF: a boundary always follows (CR is tested on its own)
    breaksBefore = 2, // Control, CR or LF: a boundary always precedes
    simpleLeft = 4, // Other, Extend or SpacingMark: what follows decides alone
    attaches = 8, // Extend, ZWJ or SpacingMark: joins the character before
    undecided = 16, // a surrogate: the scalar is not known from one unit
    mark = 32, // Extend or SpacingMark (not ZWJ): always joins, never starts an emoji sequence
    consonant = 64, // an Indic consonant: may be joined to the consonant before it by a virama
};

// ICU's break rules join an Indic consonant to the one before it across a virama (the
// conjunct rule, GB9c): the boundary before a consonant depends on what precedes it, so the
// cursor leaves it to ICU.
bool isIndicConsonant(UChar32 scalar)
{
    return u_getIntPropertyValue(scalar, UCHAR_INDIC_SYLLABIC_CATEGORY) == U_INSC_CONSONANT;
}

bool isVirama(UChar32 scalar)
{
    auto category = u_getIntPropertyValue(scalar, UCHAR_INDIC_SYLLABIC_CATEGORY);
    return category == U_INSC_VIRAMA || category == U_INSC_INVISIBLE_STACKER;
}

uint8_t baseUnitFlagOf(char16_t unit)
{
    switch (u_getIntPropertyValue(unit, UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_CONTROL:
    case U_GCB_LF:
        return breaksAfter | breaksBefore;
    case U_GCB_CR:
        return breaksBefore;
    case U_GCB_OTHER:
        return simpleLeft;
    case U_GCB_EXTEND:
    case U_GCB_SPACING_MARK:
        return simpleLeft | attaches | mark;
    case U_GCB_ZWJ:
        return attaches;
    default:
        return 0;
    }
}

uint8_t unitFlagOf(char16_t unit)
{
    if (U16_IS_SURROGATE(unit))
        return undecided;
    uint8_t flag = baseUnitFlagOf(unit);
    if (isIndicConsonant(unit))
        flag |= consonant;
    return flag;
}

LazyBmpTable<uint8_t> const& unitFlags()
{
    static LazyBmpTable<uint8_t> const* const flags = new LazyBmpTable<uint8_t>(unitFlagOf);
    return *flags;
}

enum ScalarFact : uint8_t {
    alphabetic = 1,
    whiteSpace = 2,
    numeric = 4,
    letterOrMark = 8,
    uppercaseCharacter = 16,
};

// The character classes of every BMP scalar standing alone, as CharacterClasses.h defines
// them (a test holds the table to those definitions for every scalar).
uint8_t scalarFactOf(char16_t unit);

LazyBmpTable<uint8_t> const& scalarFacts()
{
    static LazyBmpTable<uint8_t> const* const facts = new LazyBmpTable<uint8_t>(scalarFactOf);
    return *facts;
}

// Break iterators are costly to make and cannot be shared between threads, so each thread
// lends them out from a small pool: cursors nest (a word inside a segment).
std::vector<std::unique_ptr<icu::BreakIterator>>& iteratorPool()
{
    thread_local std::vector<std::unique_ptr<icu::BreakIterator>> pool;
    return pool;
}

icu::BreakIterator* borrowIterator()
{
    auto& pool = iteratorPool();
    if (!pool.empty()) {
        icu::BreakIterator* iterator = pool.back().release();
        pool.pop_back();
        return iterator;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::BreakIterator* created = icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status);
    if (U_FAILURE(status)) {
        delete created;
        return nullptr;
    }
    return created;
}

void returnIterator(icu::BreakIterator* iterator)
{
    if (iterator)
        iteratorPool().emplace_back(iterator);
}

bool containsSigma(std::u16string_view text)
{
    return text.find(u'\u03A3') != std::u16string_view::npos;
}

enum class Mapping { upper, lower };

void appendIcuMapped(std::u16string& out, std::u16string_view text, Mapping mapping)
{
    if (text.empty())
        return;
    std::size_t start = out.size();
    // Full mappings grow a scalar to at most three, so three times the length always fits.
    out.resize(start + text.size() * 3 + 1);
    UErrorCode status = U_ZERO_ERROR;
    auto capacity = static_cast<int32_t>(out.size() - start);
    auto length = static_cast<int32_t>(text.size());
    int32_t written = mapping == Mapping::upper
        ? u_strToUpper(out.data() + start, capacity, text.data(), length, "", &status)
        : u_strToLower(out.data() + start, capacity, text.data(), length, "", &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(start + static_cast<std::size_t>(written));
        status = U_ZERO_ERROR;
        capacity = written;
        written = mapping == Mapping::upper
            ? u_strToUpper(out.data() + start, capacity, text.data(), length, "", &status)
            : u_strToLower(out.data() + start, capacity, text.data(), length, "", &status);
    }
    if (U_FAILURE(status)) {
        out.resize(start);
        out.append(text);
        return;
    }
    out.resize(start + static_cast<std::size_t>(written));
}

// Full mappings of the BMP scalars that map to exactly one code unit; 0 where the mapping
// is longer, depends on context (the final sigma) or needs the surrogate pair.
char16_t singleUnitMapping(char16_t unit, Mapping mapping)
{
    if (U16_IS_SURROGATE(unit) || (mapping == Mapping::lower && unit == u'\u03A3'))
        return 0;
    char16_t buffer[4];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = mapping == Mapping::upper ? u_strToUpper(buffer, 4, &unit, 1, "", &status)
                                               : u_strToLower(buffer, 4, &unit, 1, "", &status);
    return U_SUCCESS(status) && length == 1 ? buffer[0] : 0;
}

// Asked for every piece between spans and terms: one guard for both tables, and (with the
// scratch of Utf8Target kept by the thread) uppercase of 2 MB of the cli/bench/peers.sh corpus
// under callgrind from 113.3 to 112.0 million instructions.
LazyBmpTable<char16_t> const& singleUnitMappings(Mapping mapping)
{
    static std::array<LazyBmpTable<char16_t> const*, 2> const tables {
        new LazyBmpTable<char16_t>([](char16_t unit) { return singleUnitMapping(unit, Mapping::upper); }),
        new LazyBmpTable<char16_t>([](char16_t unit) { return singleUnitMapping(unit, Mapping::lower); }),
    };
    return *tables[mapping == Mapping::upper ? 0 : 1];
}

uint8_t scalarFactOf(char16_t unit)
{
    if (U16_IS_SURROGATE(unit))
        return 0;
    UChar32 c = unit;
    uint8_t fact = 0;
    fact |= u_hasBinaryProperty(c, UCHAR_ALPHABETIC) ? alphabetic : 0;
    fact |= u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) ? whiteSpace : 0;
    fact |= u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE ? numeric : 0;
    fact |= (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK)) ? letterOrMark : 0;
    // Uppercase, or its own uppercase form and cased; a longer mapping is never its own form.
    bool ownUpper
        = isAscii(unit) ? asciiUpper(unit) == unit : singleUnitMappings(Mapping::upper)[unit] == unit;
    char16_t lower = isAscii(unit) ? asciiLower(unit) : singleUnitMappings(Mapping::lower)[unit];
    if (u_hasBinaryProperty(c, UCHAR_UPPERCASE)
        || (ownUpper && (u_hasBinaryProperty(c, UCHAR_CASED) || lower != unit)))
        fact |= uppercaseCharacter;
    return fact;
}

// The end of the run of ASCII units from `offset`, eight units at a time.
std::size_t asciiRunEnd(std::u16string_view text, std::size_t offset)
{
#if defined(__SSE2__)
    __m128i const high = _mm_set1_epi16(static_cast<short>(0xFF80));
    while (offset + 8 <= text.size()) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<__m128i const*>(text.data() + offset));
        int ascii = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(block, high), _mm_setzero_si128()));
        if (ascii != 0xFFFF)
            return offset + static_cast<std::size_t>(std::countr_one(static_cast<unsigned>(ascii))) / 2;
        offset += 8;
    }
#endif
    while (offset < text.size() && isAscii(text[offset]))
        ++offset;
    return offset;
}

// ASCII letters of one case to the other, eight units at a time: with asciiRunEnd, ASCII
// prose maps at memory speed (cli/bench/peers.sh, perf of uppercase of the mixed text:
// appendMapped from 8 % of the time to 3 %).
void mapAsciiInPlace(char16_t* units, std::size_t length, Mapping mapping)
{
    char16_t const first = mapping == Mapping::upper ? u'a' : u'A';
    std::size_t k = 0;
#if defined(__SSE2__)
    __m128i const below = _mm_set1_epi16(static_cast<short>(first - 1));
    __m128i const above = _mm_set1_epi16(static_cast<short>(first + 26));
    __m128i const caseBit = _mm_set1_epi16(0x20);
    for (; k + 8 <= length; k += 8) {
        auto* block = reinterpret_cast<__m128i*>(units + k);
        __m128i value = _mm_loadu_si128(block);
        __m128i letter = _mm_and_si128(_mm_cmpgt_epi16(value, below), _mm_cmplt_epi16(value, above));
        _mm_storeu_si128(block, _mm_xor_si128(value, _mm_and_si128(letter, caseBit)));
    }
#endif
    for (; k < length; ++k)
        units[k] = mapping == Mapping::upper ? asciiUpper(units[k]) : asciiLower(units[k]);
}

// Where a mapped text goes: kept in UTF-16, or encoded as UTF-8 on the way.
struct Utf16Target {
    std::u16string& out;

    // The run of ASCII units from `offset` on, mapped; where it ends.
    std::size_t appendAsciiRun(std::u16string_view text, std::size_t offset, Mapping mapping)
    {
        if (!isAscii(text[offset]))
            return offset;
        std::size_t runEnd = asciiRunEnd(text, offset + 1);
        std::size_t base = out.size();
        out.append(text.substr(offset, runEnd - offset));
        mapAsciiInPlace(out.data() + base, runEnd - offset, mapping);
        return runEnd;
    }
    void appendUnit(char16_t unit) { out.push_back(unit); }
    void appendIcu(std::u16string_view text, Mapping mapping) { appendIcuMapped(out, text, mapping); }
    using Mark = std::size_t;
    Mark mark() const { return out.size(); }
    void rollBack(Mark mark) { out.resize(mark); }
};

char16_t const* readableEnd(std::u16string_view text, std::u16string_view readable)
{
    bool const inside
        = readable.data() <= text.data() && text.data() + text.size() <= readable.data() + readable.size();
    return inside ? readable.data() + readable.size() : text.data() + text.size();
}

// Finding the run, mapping it and encoding it in one pass of sixteen units at a time, where
// the UTF-16 route copied, mapped and then encoded the whole result (see Utf8PartWriter in
// FastTransform.cpp for the figure).
struct Utf8Target {
    // What ICU maps, on its way into UTF-8: kept by the thread, since a target lives for one
    // piece.
    static std::u16string& icuScratch()
    {
        thread_local std::u16string scratch;
        return scratch;
    }

    Utf8Builder& out;
    // Where the text lies, to be read sixteen units at a time past its end.
    char16_t const* readableEnd;

    std::size_t appendAsciiRun(std::u16string_view text, std::size_t offset, Mapping mapping)
    {
#if defined(__SSE2__)
        char16_t const first = mapping == Mapping::upper ? u'a' : u'A';
        __m128i const below = _mm_set1_epi16(static_cast<short>(first - 1));
        __m128i const above = _mm_set1_epi16(static_cast<short>(first + 26));
        __m128i const caseBit = _mm_set1_epi16(0x20);
        __m128i const high = _mm_set1_epi16(static_cast<short>(0xFF80));
        auto mapped = [&](__m128i value) {
            __m128i letter = _mm_and_si128(_mm_cmpgt_epi16(value, below), _mm_cmplt_epi16(value, above));
            return _mm_xor_si128(value, _mm_and_si128(letter, caseBit));
        };
        auto ascii
            = [&](__m128i value) { return _mm_cmpeq_epi16(_mm_and_si128(value, high), _mm_setzero_si128()); };
        // Sixteen units mapped into the room, all of them written; only the ASCII ones before
        // the first other unit, and at most `count`, are counted.
        auto step = [&](char16_t const* units, std::size_t count) {
            __m128i low = _mm_loadu_si128(reinterpret_cast<__m128i const*>(units));
            __m128i upper = _mm_loadu_si128(reinterpret_cast<__m128i const*>(units + 8));
            auto asciiUnits
                = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(ascii(low), ascii(upper))));
            auto run = std::min<std::size_t>(count, static_cast<std::size_t>(std::countr_one(asciiUnits)));
            // Nothing is written before a unit that is not ASCII: it may be the second half of a
            // pair the builder holds the first half of.
            if (run == 0)
                return run;
            _mm_storeu_si128(
                reinterpret_cast<__m128i*>(out.room(16)), _mm_packus_epi16(mapped(low), mapped(upper)));
            out.wrote(run);
            return run;
        };
        // Most pieces between spans and terms are shorter than a block: their end is read
        // together with what follows them in the text, where walking it unit by unit held a
        // quarter of the mapping's samples and copying it into a padded block stalled on the
        // copy (cli/bench/peers.sh corpus, 10 MB on one core, median of 21 interleaved runs at
        // load 20: uppercase 72.6 down to 70.0 ms, lowercase 78.4 down to 75.9 ms).
        while (offset < text.size()) {
            std::size_t const left = text.size() - offset;
            std::size_t const wanted = std::min<std::size_t>(left, 16);
            std::size_t run = 0;
            if (left >= 16 || text.data() + offset + 16 <= readableEnd) {
                run = step(text.data() + offset, wanted);
            } else {
                // The end of the readable text, padded.
                char16_t padded[16] {};
                std::copy_n(text.data() + offset, left, padded);
                run = step(padded, left);
            }
            offset += run;
            if (run < wanted)
                return offset;
        }
        return offset;
#else
        std::size_t runEnd = offset;
        while (runEnd < text.size() && isAscii(text[runEnd]))
            ++runEnd;
        char* to = out.room(runEnd - offset);
        for (std::size_t k = offset; k < runEnd; ++k)
            *to++ = static_cast<char>(mapping == Mapping::upper ? asciiUpper(text[k]) : asciiLower(text[k]));
        out.wrote(runEnd - offset);
        return runEnd;
#endif
    }
    void appendUnit(char16_t unit)
    {
        out.append(unit);
    }
    void appendIcu(std::u16string_view text, Mapping mapping)
    {
        auto const scalar = singleScalar(text);
        if (MappedScalar const* mapped = scalar ? mappedScalar(*scalar, text, mapping) : nullptr) {
            std::copy_n(mapped->bytes.data(), mapped->length, out.room(mapped->length));
            out.wrote(mapped->length);
            return;
        }
        std::u16string& icuMapped = icuScratch();
        icuMapped.clear();
        appendIcuMapped(icuMapped, text, mapping);
        out.append(icuMapped);
    }

    using Mark = Utf8Builder::Mark;
    Mark mark() const
    {
        return out.mark();
    }
    void rollBack(Mark mark)
    {
        out.rollBack(mark);
    }

    static std::optional<char32_t> singleScalar(std::u16string_view text)
    {
        if (text.size() == 1 && !U16_IS_SURROGATE(text[0]))
            return text[0];
        if (text.size() == 2 && U16_IS_LEAD(text[0]) && U16_IS_TRAIL(text[1]))
            return U16_GET_SUPPLEMENTARY(text[0], text[1]);
        return std::nullopt;
    }

    // The UTF-8 of one scalar's mapping, for the scalars ICU maps that the tables do not
    // hold: a text holds the same few again and again ('ß', emoji), and each cost a call into
    // ICU. Mapping a scalar alone is exact, mappings being context-free but for the final
    // sigma, which goes to ICU with the whole piece. cli/bench/peers.sh corpus (44,000 such
    // scalars in 10 MB), uppercase of 2 MB under callgrind: 121.0 million instructions down to
    // 116.2 million.
    struct MappedScalar {
        char32_t scalar { 0 };
        Mapping mapping { Mapping::upper };
        uint8_t length { 0 };
        // At most three scalars of four bytes.
        std::array<char, 12> bytes {};
    };

    // Nothing when the mapping is too long to remember (never so for a full case mapping).
    MappedScalar const* mappedScalar(char32_t scalar, std::u16string_view text, Mapping mapping)
    {
        thread_local std::array<MappedScalar, 64> remembered {};
        MappedScalar& slot = remembered[(scalar * 2654435761U >> 26) & 63];
        if (slot.length && slot.scalar == scalar && slot.mapping == mapping)
            return &slot;
        std::u16string& icuMapped = icuScratch();
        icuMapped.clear();
        appendIcuMapped(icuMapped, text, mapping);
        std::string const bytes = utf8FromUtf16(icuMapped);
        if (bytes.empty() || bytes.size() > slot.bytes.size())
            return nullptr;
        slot.scalar = scalar;
        slot.mapping = mapping;
        slot.length = static_cast<uint8_t>(bytes.size());
        std::copy_n(bytes.data(), bytes.size(), slot.bytes.data());
        return &slot;
    }
};

// Root-locale mappings are context-free except the final sigma, so the text may be mapped
// scalar by scalar from tables, and ICU maps only what the tables do not hold.
template<typename Target> void appendMapped(Target&& target, std::u16string_view text, Mapping mapping)
{
    // A final sigma depends on the letters around it, so a piece that holds a capital sigma
    // is lowercased by ICU whole. The tables never map it, so it is met where ICU is asked for
    // a run, and what was written of the piece by then is taken back: looking for it first
    // went over every piece once more (cli/bench/peers.sh corpus, lowercase of 2 MB under
    // callgrind: 120.1 million instructions down to 115.7 million; 10 MB on one core, median of
    // 21 interleaved runs at load 14: 64.6 down to 61.8 ms).
    auto const start = target.mark();
    auto const& table = singleUnitMappings(mapping);
    auto simple = [&](char16_t unit) { return isAscii(unit) || table[unit] != 0; };
    std::size_t i = 0;
    while (i < text.size()) {
        i = target.appendAsciiRun(text, i, mapping);
        if (i == text.size())
            break;
        char16_t unit = text[i];
        if (table[unit]) {
            target.appendUnit(table[unit]);
            ++i;
            continue;
        }
        std::size_t runEnd = i + 1;
        while (runEnd < text.size() && !simple(text[runEnd]))
            ++runEnd;
        std::u16string_view const run = text.substr(i, runEnd - i);
        if (mapping == Mapping::lower && containsSigma(run)) {
            target.rollBack(start);
            target.appendIcu(text, mapping);
            return;
        }
        target.appendIcu(run, mapping);
        i = runEnd;
    }
}

} // namespace

GraphemeBits const& graphemeBits()
{
    static GraphemeBits const* const bits = [] {
        auto* built = new GraphemeBits();
        for (UChar32 c = 0; c < 0x10000; ++c) {
            if (U16_IS_SURROGATE(c) || c == u'\r')
                continue;
            auto breakClass = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
            auto bit = uint64_t(1) << (c & 63);
            switch (breakClass) {
            case U_GCB_OTHER:
            case U_GCB_CONTROL:
            case U_GCB_LF:
                built->breaksUnlessJoined[static_cast<std::size_t>(c >> 6)] |= bit;
                built->standsAlone[static_cast<std::size_t>(c >> 6)] |= bit;
                break;
            case U_GCB_EXTEND:
            case U_GCB_SPACING_MARK:
                built->breaksUnlessJoined[static_cast<std::size_t>(c >> 6)] |= bit;
                break;
            case U_GCB_ZWJ:
                break;
            default:
                built->standsAlone[static_cast<std::size_t>(c >> 6)] |= bit;
                break;
            }
        }
        // CR stands alone before anything but LF, which the cursor tests itself.
        built->standsAlone[u'\r' >> 6] |= uint64_t(1) << (u'\r' & 63);
        return built;
    }();
    return *bits;
}

GraphemeCursor::GraphemeCursor(std::u16string_view text)
    : m_text(text)
{
}

GraphemeCursor::~GraphemeCursor()
{
    returnIterator(m_iterator);
}

icu::BreakIterator* GraphemeCursor::iterator()
{
    if (!m_iterator) {
        m_iterator = borrowIterator();
        if (!m_iterator)
            return nullptr;
        UErrorCode status = U_ZERO_ERROR;
        UText text = UTEXT_INITIALIZER;
        utext_openUChars(&text, m_text.data(), static_cast<int64_t>(m_text.size()), &status);
        // The iterator keeps its own shallow clone of the UText.
        m_iterator->setText(&text, status);
        utext_close(&text);
    }
    return m_iterator;
}

std::size_t GraphemeCursor::nextSlow(std::size_t offset)
{
    std::size_t size = m_text.size();
    if (offset + 1 >= size)
        return size;
    auto const& flags = unitFlags();
    char16_t unit = m_text[offset];
    char16_t following = m_text[offset + 1];
    if (unit == u'\r')
        return following == u'\n' ? offset + 2 : offset + 1;
    uint8_t unitFlag = flags[unit];
    if (unitFlag & breaksAfter)
        return offset + 1;
    if ((unitFlag & simpleLeft) && !(flags[following] & (attaches | undecided)))
        return offset + 1;
    // The common sequences the table cannot take in one step: a base (also outside the BMP,
    // or a pair of regional indicators), then marks and joiners, with emoji joined by ZWJ.
    if (std::optional<std::size_t> end = simpleSequenceEnd(offset))
        return *end;
    // Without ICU's break data every code unit stands alone, as in CharacterClasses.
    icu::BreakIterator* breaks = iterator();
    return breaks ? static_cast<std::size_t>(breaks->following(static_cast<int32_t>(offset))) : offset + 1;
}

std::optional<std::size_t> GraphemeCursor::simpleSequenceEnd(std::size_t offset) const
{
    std::size_t size = m_text.size();
    auto scalarAt = [&](std::size_t at, std::size_t& after) {
        UChar32 scalar = 0;
        after = at;
        U16_NEXT(m_text.data(), after, size, scalar);
        return scalar;
    };
    auto breakClass
        = [](UChar32 scalar) { return u_getIntPropertyValue(scalar, UCHAR_GRAPHEME_CLUSTER_BREAK); };
    std::size_t end = offset;
    UChar32 base = scalarAt(offset, end);
    auto baseClass = breakClass(base);
    if (baseClass == U_GCB_REGIONAL_INDICATOR) {
        // A boundary before a regional indicator means it opens a pair.
        std::size_t after = end;
        if (end < size && breakClass(scalarAt(end, after)) == U_GCB_REGIONAL_INDICATOR)
            end = after;
    } else if (baseClass != U_GCB_OTHER && baseClass != U_GCB_EXTEND && baseClass != U_GCB_SPACING_MARK) {
        return std::nullopt;
    }
    // Whether the text so far ends in an emoji followed by nothing but Extend characters.
    bool emoji = u_hasBinaryProperty(base, UCHAR_EXTENDED_PICTOGRAPHIC);
    bool virama = false;
    while (end < size) {
        std::size_t after = end;
        UChar32 scalar = scalarAt(end, after);
        auto scalarClass = breakClass(scalar);
        if (scalarClass == U_GCB_EXTEND) {
            end = after;
            virama = virama || isVirama(scalar);
        } else if (scalarClass == U_GCB_SPACING_MARK) {
            end = after;
            emoji = false;
        } else if (scalarClass == U_GCB_ZWJ) {
            end = after;
            std::size_t pictographEnd = end;
            if (emoji && end < size
                && u_hasBinaryProperty(scalarAt(end, pictographEnd), UCHAR_EXTENDED_PICTOGRAPHIC))
                end = pictographEnd;
            else
                emoji = false;
        } else {
            // A consonant after a virama may continue a conjunct: ICU decides.
            if (virama && isIndicConsonant(scalar))
                return std::nullopt;
            // Nothing else joins what came before: the rules for Prepend, Hangul and regional
            // indicators need one of those before the break, and none is there.
            return end;
        }
    }
    return end;
}

bool GraphemeCursor::isBoundary(std::size_t offset)
{
    if (offset == 0 || offset >= m_text.size())
        return offset == 0 || offset == m_text.size();
    auto const& flags = unitFlags();
    char16_t before = m_text[offset - 1];
    char16_t at = m_text[offset];
    uint8_t beforeFlag = flags[before];
    uint8_t atFlag = flags[at];
    if (!((beforeFlag | atFlag) & undecided)) {
        if (before == u'\r')
            return at != u'\n';
        if ((beforeFlag & breaksAfter) || (atFlag & breaksBefore))
            return true;
        if (atFlag & attaches)
            return false;
        if ((beforeFlag & simpleLeft) && !((atFlag & consonant) && (beforeFlag & attaches)))
            return true;
    }
    icu::BreakIterator* breaks = iterator();
    return !breaks || breaks->isBoundary(static_cast<int32_t>(offset));
}

bool isAsciiOnly(std::u16string_view text)
{
    for (char16_t unit : text) {
        if (!isAscii(unit))
            return false;
    }
    return true;
}

bool isLetterCharacter(std::u16string_view character)
{
    // Only the first scalar counts.
    char16_t first = character[0];
    return U16_IS_SURROGATE(first) ? isLetter(character) : (scalarFacts()[first] & alphabetic) != 0;
}

bool isLetterOnlyCharacter(std::u16string_view character)
{
    auto const& facts = scalarFacts();
    for (char16_t unit : character) {
        if (U16_IS_SURROGATE(unit))
            return isLetterOnly(character);
        if (!(facts[unit] & letterOrMark))
            return false;
    }
    return !character.empty();
}

bool isWhitespaceCharacter(std::u16string_view character)
{
    return isWhitespaceStart(character[0]);
}

bool isNumberCharacter(std::u16string_view character)
{
    char16_t first = character[0];
    return U16_IS_SURROGATE(first) ? isNumber(character) : (scalarFacts()[first] & numeric) != 0;
}

bool isUppercaseLetterCharacter(std::u16string_view character)
{
    if (character.size() == 1 && !U16_IS_SURROGATE(character[0]))
        return (scalarFacts()[character[0]] & uppercaseCharacter) != 0;
    return isUppercaseCharacter(character);
}

void appendUppercased(std::u16string& out, std::u16string_view text)
{
    appendMapped(Utf16Target { out }, text, Mapping::upper);
}

void appendLowercased(std::u16string& out, std::u16string_view text)
{
    appendMapped(Utf16Target { out }, text, Mapping::lower);
}

void appendUppercased(Utf8Builder& out, std::u16string_view text, std::u16string_view readable)
{
    appendMapped(Utf8Target { out, readableEnd(text, readable) }, text, Mapping::upper);
}

void appendLowercased(Utf8Builder& out, std::u16string_view text, std::u16string_view readable)
{
    appendMapped(Utf8Target { out, readableEnd(text, readable) }, text, Mapping::lower);
}

void appendCapitalizedWord(std::u16string& out, std::u16string_view word)
{
    if (word.empty())
        return;
    if (isAscii(word[0]) && (word.size() == 1 || isAscii(word[1])) && word[0] != u'\r') {
        out.push_back(asciiUpper(word[0]));
        appendLowercased(out, word.substr(1));
        return;
    }
    GraphemeCursor cursor(word);
    std::size_t firstEnd = cursor.next(0);
    appendUppercased(out, word.substr(0, firstEnd));
    appendLowercased(out, word.substr(firstEnd));
}

} // namespace wordloom::fast
