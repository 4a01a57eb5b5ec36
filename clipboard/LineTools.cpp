// SPDX-License-Identifier: MIT
#include "clipboard/LineTools.h"

#include "text/IcuText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <deque>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace wordloom {

namespace {

constexpr char16_t lineFeed = u'\n';
constexpr char16_t carriageReturn = u'\r';
constexpr char16_t tab = u'\t';
constexpr char16_t space = u' ';
constexpr char16_t bullet = u'\u2022';

// Views the code units without copying them; ICU only reads through it.
using icutext::aliasOf;
using icutext::viewOf;

// The C and POSIX locales map to en_US_POSIX, whose collation orders ASCII by code point
// with every capital before every small letter; that is not an order a person would pick.
icu::Locale currentLocale()
{
    icu::Locale const& locale = icu::Locale::getDefault();
    if (std::strcmp(locale.getVariant(), "POSIX") == 0)
        return icu::Locale::getRoot();
    return locale;
}

std::u16string joinWithLineFeeds(std::span<std::u16string_view const> lines)
{
    return joinLines(lines, false);
}

// Eight code units per compare, the position straight from the mask (cli/bench/peers.sh,
// remove-empty of 1M lines: the scan fell from 4 units a step and a second search for the unit).
std::size_t findLineFeed(std::u16string_view text, std::size_t start)
{
    char16_t const* data = text.data();
    std::size_t i = start;
#if defined(__SSE2__)
    __m128i const lineFeeds = _mm_set1_epi16(static_cast<short>(lineFeed));
    for (; i + 8 <= text.size(); i += 8) {
        __m128i units = _mm_loadu_si128(reinterpret_cast<__m128i const*>(data + i));
        if (int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(units, lineFeeds)))
            return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask))) / 2;
    }
#endif
    for (; i < text.size(); ++i) {
        if (data[i] == lineFeed)
            return i;
    }
    return std::u16string_view::npos;
}

std::size_t countLineFeeds(std::u16string_view text)
{
    std::size_t count = 0;
    for (std::size_t at = findLineFeed(text, 0); at != std::u16string_view::npos;
         at = findLineFeed(text, at + 1))
        ++count;
    return count;
}

// The lines of splitLines(_:) one by one, without collecting them; returns the trailing flag.
template<typename Visit> bool forEachLine(std::u16string_view text, Visit visit)
{
    bool trailingNewline = !text.empty() && text.back() == lineFeed;
    std::size_t start = 0;
    for (std::size_t index = 0;; ++index) {
        std::size_t end = findLineFeed(text, start);
        if (end == std::u16string_view::npos) {
            if (!trailingNewline)
                visit(index, text.substr(start));
            return trailingNewline;
        }
        visit(index, text.substr(start, end - start));
        start = end + 1;
    }
}

// A result collected whole, reserved once so that a large text is never copied as it grows;
// reserved pages that stay unused cost nothing.
class WholeResult {
public:
    explicit WholeResult(std::size_t expected) { m_text.reserve(expected); }
    void append(std::u16string_view piece) { m_text.append(piece); }
    void append(char16_t unit) { m_text.push_back(unit); }
    std::u16string take() { return std::move(m_text); }

private:
    std::u16string m_text;
};

// A result handed on in pieces through a buffer that stays in the cache: the output of a
// large text is written as it is made instead of first filling fresh pages
// (cli/bench/peers.sh, 1M lines: remove-empty 25 % faster, join 30 %, peak memory 5x the
// input down to 3x).
class StreamedResult {
public:
    explicit StreamedResult(ResultSink const& sink)
        : m_sink(sink)
    {
    }
    void append(std::u16string_view piece)
    {
        while (piece.size() > m_buffer.size() - m_used) {
            std::size_t room = m_buffer.size() - m_used;
            std::memcpy(m_buffer.data() + m_used, piece.data(), room * sizeof(char16_t));
            m_used += room;
            piece.remove_prefix(room);
            flush();
        }
        std::memcpy(m_buffer.data() + m_used, piece.data(), piece.size() * sizeof(char16_t));
        m_used += piece.size();
    }
    void append(char16_t unit)
    {
        if (m_used == m_buffer.size())
            flush();
        m_buffer[m_used++] = unit;
    }
    void finish()
    {
        pass(m_used);
        m_used = 0;
    }

private:
    // A lead surrogate waits for the unit after it.
    void flush()
    {
        std::size_t ready = m_used;
        if (U16_IS_LEAD(m_buffer[ready - 1]))
            --ready;
        pass(ready);
        std::memmove(m_buffer.data(), m_buffer.data() + ready, (m_used - ready) * sizeof(char16_t));
        m_used -= ready;
    }
    void pass(std::size_t units)
    {
        if (units > 0 && !m_stopped)
            m_stopped = !m_sink(std::u16string_view(m_buffer.data(), units));
    }

    ResultSink const& m_sink;
    std::array<char16_t, 16384> m_buffer;
    std::size_t m_used { 0 };
    bool m_stopped { false };
};

// Rewrites line by line, keeping the trailing newline.
template<typename Out, typename Transform>
void mapLines(std::u16string_view text, Out& out, Transform transform)
{
    bool trailingNewline = forEachLine(text, [&](std::size_t index, std::u16string_view line) {
        if (index > 0)
            out.append(lineFeed);
        transform(index, line, out);
    });
    if (trailingNewline)
        out.append(lineFeed);
}

} // namespace

LineSplit splitLines(std::u16string_view text)
{
    LineSplit split;
    split.trailingNewline = !text.empty() && text.back() == lineFeed;
    // Sized once: a large text would otherwise be copied as the vector grows.
    split.lines.reserve(countLineFeeds(text) + 1);
    std::size_t start = 0;
    while (true) {
        std::size_t end = findLineFeed(text, start);
        if (end == std::u16string_view::npos) {
            split.lines.push_back(text.substr(start));
            break;
        }
        split.lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (split.trailingNewline && split.lines.back().empty())
        split.lines.pop_back();
    return split;
}

std::u16string joinLines(std::span<std::u16string_view const> lines, bool trailingNewline)
{
    std::size_t length = (lines.empty() ? 0 : lines.size() - 1) + (trailingNewline ? 1 : 0);
    for (auto line : lines)
        length += line.size();
    std::u16string result(length, lineFeed);
    char16_t* out = result.data();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::memcpy(out, lines[i].data(), lines[i].size() * sizeof(char16_t));
        out += lines[i].size();
        if (i + 1 < lines.size())
            ++out; // over the line feed that is already there
    }
    return result;
}

bool isSpacesClass(char16_t c)
{
    if (c < 0x80)
        return c == space || c == tab;
    return u_charType(c) == U_SPACE_SEPARATOR;
}

bool isSpacesAndNewlinesClass(char16_t c)
{
    if (c < 0x80)
        return c == space || (c >= 0x0A && c <= 0x0D);
    if (c == 0x85)
        return true;
    auto type = u_charType(c);
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

namespace {

template<typename Predicate> std::u16string_view trimmedBy(std::u16string_view text, Predicate inSet)
{
    std::size_t start = 0;
    while (start < text.size() && inSet(text[start]))
        ++start;
    std::size_t end = text.size();
    while (end > start && inSet(text[end - 1]))
        --end;
    return text.substr(start, end - start);
}

} // namespace

std::u16string_view trimmedSpaces(std::u16string_view text)
{
    return trimmedBy(text, isSpacesClass);
}

std::u16string_view trimmedSpacesAndNewlines(std::u16string_view text)
{
    return trimmedBy(text, isSpacesAndNewlinesClass);
}

bool isBlankLine(std::u16string_view line)
{
    return std::all_of(line.begin(), line.end(), isSpacesClass);
}

std::u16string_view title(NumberingStyle style)
{
    switch (style) {
    case NumberingStyle::decimalPeriod:
        return u"1.  2.  3.";
    case NumberingStyle::zeroPaddedPeriod:
        return u"01.  02.  03.";
    case NumberingStyle::decimalParenthesis:
        return u"1)  2)  3)";
    }
    return {};
}

std::u16string_view title(JoinSeparator separator)
{
    switch (separator) {
    case JoinSeparator::space:
        return u"Space";
    case JoinSeparator::comma:
        return u"Comma (,)";
    case JoinSeparator::commaSpace:
        return u"Comma + space";
    case JoinSeparator::semicolon:
        return u"Semicolon (;)";
    case JoinSeparator::pipe:
        return u"Pipe (|)";
    }
    return {};
}

std::u16string_view separatorText(JoinSeparator separator)
{
    switch (separator) {
    case JoinSeparator::space:
        return u" ";
    case JoinSeparator::comma:
        return u",";
    case JoinSeparator::commaSpace:
        return u", ";
    case JoinSeparator::semicolon:
        return u";";
    case JoinSeparator::pipe:
        return u"|";
    }
    return {};
}

std::u16string_view title(SplitDelimiter delimiter)
{
    switch (delimiter) {
    case SplitDelimiter::comma:
        return u"Comma (,)";
    case SplitDelimiter::tab:
        return u"Tab";
    case SplitDelimiter::semicolon:
        return u"Semicolon (;)";
    case SplitDelimiter::custom:
        return u"Custom\u2026";
    }
    return {};
}

std::optional<std::u16string_view> delimiterText(SplitDelimiter delimiter)
{
    switch (delimiter) {
    case SplitDelimiter::comma:
        return u",";
    case SplitDelimiter::tab:
        return u"\t";
    case SplitDelimiter::semicolon:
        return u";";
    case SplitDelimiter::custom:
        break;
    }
    return std::nullopt;
}

std::u16string_view title(RegexPreset preset)
{
    switch (preset) {
    case RegexPreset::emailAddress:
        return u"Email address";
    case RegexPreset::url:
        return u"URL (http/https)";
    case RegexPreset::containsAt:
        return u"Contains @";
    case RegexPreset::containsDigit:
        return u"Contains a digit";
    case RegexPreset::nonEmptyLines:
        return u"Non-empty lines";
    case RegexPreset::customPattern:
        return u"Custom pattern\u2026";
    }
    return {};
}

std::optional<std::u16string_view> presetPattern(RegexPreset preset)
{
    switch (preset) {
    case RegexPreset::emailAddress:
        return u"[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}";
    case RegexPreset::url:
        return u"https?://\\S+";
    case RegexPreset::containsAt:
        return u"@";
    case RegexPreset::containsDigit:
        return u"\\d";
    case RegexPreset::nonEmptyLines:
        return u"\\S";
    case RegexPreset::customPattern:
        break;
    }
    return std::nullopt;
}

// ---- Sort

namespace {

// A line's collation key lives in one shared buffer; the first bytes are kept inline so
// most comparisons never leave the array being sorted.
constexpr std::size_t inlineKeyBytes = 16;

struct SortEntry {
    std::array<std::uint64_t, inlineKeyBytes / 8> prefix; // big-endian, padded with zeros
    std::size_t keyOffset;
    std::uint32_t keyLength;
    std::uint32_t line;
};

std::unique_ptr<icu::Collator> finderLikeCollator()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(currentLocale(), status));
    if (U_FAILURE(status) || !collator)
        return nullptr;
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    collator->setStrength(icu::Collator::SECONDARY);
    return collator;
}

std::array<std::uint64_t, inlineKeyBytes / 8> keyPrefix(std::uint8_t const* key, std::size_t length)
{
    std::array<std::uint64_t, inlineKeyBytes / 8> prefix {};
    for (std::size_t i = 0; i < inlineKeyBytes; ++i)
        prefix[i / 8] = (prefix[i / 8] << 8) | (i < length ? key[i] : 0);
    return prefix;
}

} // namespace

std::u16string sortedLines(std::u16string_view text)
{
    LineSplit split = splitLines(text);
    auto collator = finderLikeCollator();
    if (!collator)
        return std::u16string(text);

    std::vector<std::uint8_t> keys(split.lines.size() * 16 + 64);
    std::vector<SortEntry> entries(split.lines.size());
    std::size_t used = 0;
    for (std::size_t i = 0; i < split.lines.size(); ++i) {
        auto line = aliasOf(split.lines[i]);
        while (true) {
            auto capacity = static_cast<int32_t>(std::min<std::size_t>(keys.size() - used, INT32_MAX));
            int32_t length = collator->getSortKey(line, keys.data() + used, capacity);
            if (length <= capacity) {
                entries[i] = { {}, used, static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(i) };
                used += static_cast<std::size_t>(length);
                break;
            }
            keys.resize(std::max(keys.size() * 2, used + static_cast<std::size_t>(length)));
        }
    }
    for (auto& entry : entries)
        entry.prefix = keyPrefix(keys.data() + entry.keyOffset, entry.keyLength);

    // Ties fall back to the line's position, which makes the order stable.
    std::sort(entries.begin(), entries.end(), [&keys](SortEntry const& a, SortEntry const& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        // A key ends at its only zero byte: when one ends inside the equal prefixes, both do.
        if (a.keyLength > inlineKeyBytes && b.keyLength > inlineKeyBytes) {
            std::size_t common = std::min(a.keyLength, b.keyLength) - inlineKeyBytes;
            int order = std::memcmp(keys.data() + a.keyOffset + inlineKeyBytes,
                keys.data() + b.keyOffset + inlineKeyBytes, common);
            if (order != 0)
                return order < 0;
        }
        if (a.keyLength != b.keyLength)
            return a.keyLength < b.keyLength;
        return a.line < b.line;
    });

    std::vector<std::u16string_view> ordered;
    ordered.reserve(entries.size());
    for (auto const& entry : entries)
        ordered.push_back(split.lines[entry.line]);
    return joinLines(ordered, split.trailingNewline);
}

std::vector<std::size_t> localizedStandardOrder(std::span<std::u16string const> texts)
{
    std::vector<std::size_t> order(texts.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto collator = finderLikeCollator();
    if (!collator)
        return order;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        UErrorCode status = U_ZERO_ERROR;
        return collator->compare(aliasOf(texts[a]), aliasOf(texts[b]), status) == UCOL_LESS;
    });
    return order;
}

// ---- Remove Duplicates

namespace {

// Below U+0300 nothing composes with what precedes it and nothing decomposes.
bool isTriviallyNormalized(std::u16string_view line)
{
    return std::all_of(line.begin(), line.end(), [](char16_t c) { return c < 0x300; });
}

// Lines already seen. Open addressing over a table sized for every line at half load, so it
// never grows. Lookups are random accesses into a large table and into earlier lines; the
// caller announces the lines a few steps ahead so both are in the cache when needed.
class SeenLines {
public:
    explicit SeenLines(std::size_t lineCount)
    {
        std::size_t capacity = 16;
        while (capacity < lineCount * 2)
            capacity *= 2;
        m_slots.assign(capacity, Slot {});
        m_mask = capacity - 1;
    }

    static std::uint64_t hashOf(std::u16string_view key)
    {
        constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ULL;
        std::uint64_t hash = 0x243F6A8885A308D3ULL ^ key.size();
        auto const* bytes = reinterpret_cast<unsigned char const*>(key.data());
        std::size_t remaining = key.size() * sizeof(char16_t);
        for (; remaining >= 8; remaining -= 8, bytes += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes, 8);
            hash = (hash ^ word) * multiplier;
            hash ^= hash >> 32;
        }
        std::uint64_t tail = 0;
        std::memcpy(&tail, bytes, remaining);
        hash = (hash ^ tail) * multiplier;
        hash ^= hash >> 29;
        hash *= 0xBF58476D1CE4E5B9ULL;
        return hash ^ (hash >> 32);
    }

    void prefetchSlot(std::uint64_t hash) const { __builtin_prefetch(&m_slots[hash & m_mask]); }

    void prefetchCandidate(std::uint64_t hash) const
    {
        Slot const& slot = m_slots[hash & m_mask];
        if (slot.data)
            __builtin_prefetch(slot.data);
    }

    // True the first time a key is offered. Keys must stay valid while the set is in use.
    bool insert(std::u16string_view key, std::uint64_t hash)
    {
        auto tag = static_cast<std::uint32_t>(hash >> 32);
        for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            Slot& slot = m_slots[i];
            if (!slot.data) {
                slot = { key.data(), static_cast<std::uint32_t>(key.size()), tag };
                return true;
            }
            if (slot.tag == tag && slot.size == key.size()
                && std::memcmp(slot.data, key.data(), key.size() * sizeof(char16_t)) == 0)
                return false;
        }
    }

private:
    struct Slot {
        char16_t const* data { nullptr }; // null for a free slot
        std::uint32_t size { 0 };
        std::uint32_t tag { 0 };
    };

    std::vector<Slot> m_slots;
    std::size_t m_mask { 0 };
};

// The form lines are compared in: the line itself when it is already composed.
std::optional<std::vector<std::u16string_view>> comparisonKeys(
    std::span<std::u16string_view const> lines, std::deque<icu::UnicodeString>& normalizedStore)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Normalizer2 const* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return std::nullopt;
    // Every key needs an address, even the empty line of an empty text.
    static constexpr char16_t nothing[1] = { 0 };
    std::vector<std::u16string_view> keys;
    keys.reserve(lines.size());
    for (auto line : lines) {
        std::u16string_view key = line.empty() ? std::u16string_view(nothing, 0) : line;
        if (!isTriviallyNormalized(line)) {
            auto alias = aliasOf(line);
            if (!nfc->isNormalized(alias, status)) {
                normalizedStore.push_back(nfc->normalize(alias, status));
                key = viewOf(normalizedStore.back());
            }
            if (U_FAILURE(status))
                return std::nullopt;
        }
        keys.push_back(key);
    }
    return keys;
}

} // namespace

std::u16string deduplicatedLines(std::u16string_view text)
{
    LineSplit split = splitLines(text);
    std::deque<icu::UnicodeString> normalizedStore;
    auto keys = comparisonKeys(split.lines, normalizedStore);
    if (!keys)
        return std::u16string(text);
    std::vector<std::uint64_t> hashes(keys->size());
    for (std::size_t i = 0; i < keys->size(); ++i)
        hashes[i] = SeenLines::hashOf((*keys)[i]);

    constexpr std::size_t slotLead = 16;
    constexpr std::size_t candidateLead = 8;
    SeenLines seen(keys->size());
    std::vector<std::u16string_view> kept;
    kept.reserve(split.lines.size());
    for (std::size_t i = 0; i < keys->size(); ++i) {
        if (i + slotLead < hashes.size())
            seen.prefetchSlot(hashes[i + slotLead]);
        if (i + candidateLead < hashes.size())
            seen.prefetchCandidate(hashes[i + candidateLead]);
        if (seen.insert((*keys)[i], hashes[i]))
            kept.push_back(split.lines[i]);
    }
    return joinLines(kept, split.trailingNewline);
}

// ---- Remove Empty, Number, Bullet

namespace {

template<typename Out> void writeNonEmptyLines(std::u16string_view text, Out& out)
{
    bool any = false;
    bool trailingNewline = forEachLine(text, [&](std::size_t, std::u16string_view line) {
        if (isBlankLine(line))
            return;
        if (any)
            out.append(lineFeed);
        out.append(line);
        any = true;
    });
    if (trailingNewline)
        out.append(lineFeed);
}

template<typename Out> void appendMarker(Out& out, std::size_t number, NumberingStyle style)
{
    char16_t marker[24];
    std::size_t length = 0;
    if (style == NumberingStyle::zeroPaddedPeriod && number < 10)
        marker[length++] = u'0';
    char digits[21];
    auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    for (char const* digit = digits; digit != end; ++digit)
        marker[length++] = static_cast<char16_t>(*digit);
    marker[length++] = style == NumberingStyle::decimalParenthesis ? u')' : u'.';
    marker[length++] = space;
    out.append(std::u16string_view(marker, length));
}

template<typename Out> void writeNumberedLines(std::u16string_view text, NumberingStyle style, Out& out)
{
    mapLines(text, out, [style](std::size_t index, std::u16string_view line, Out& result) {
        if (isBlankLine(line)) {
            result.append(line);
            return;
        }
        appendMarker(result, index + 1, style);
        result.append(trimmedSpaces(line));
    });
}

template<typename Out>
void writeJoinedLines(std::u16string_view text, std::u16string_view separator, Out& out)
{
    bool first = true;
    forEachLine(text, [&](std::size_t, std::u16string_view line) {
        if (isBlankLine(line))
            return;
        if (!first)
            out.append(separator);
        out.append(line);
        first = false;
    });
}

} // namespace

std::u16string nonEmptyLines(std::u16string_view text)
{
    WholeResult result(text.size());
    writeNonEmptyLines(text, result);
    return result.take();
}

void streamNonEmptyLines(std::u16string_view text, ResultSink const& sink)
{
    StreamedResult result(sink);
    writeNonEmptyLines(text, result);
    result.finish();
}

std::u16string numberedLines(std::u16string_view text, NumberingStyle style)
{
    WholeResult result(text.size() + (countLineFeeds(text) + 1) * 24);
    writeNumberedLines(text, style, result);
    return result.take();
}

void streamNumberedLines(std::u16string_view text, NumberingStyle style, ResultSink const& sink)
{
    StreamedResult result(sink);
    writeNumberedLines(text, style, result);
    result.finish();
}

std::u16string bulletedLines(std::u16string_view text)
{
    WholeResult result(text.size() + (countLineFeeds(text) + 1) * 2);
    mapLines(text, result, [](std::size_t, std::u16string_view line, WholeResult& out) {
        auto trimmed = trimmedSpaces(line);
        if (trimmed.empty() || trimmed.front() == bullet) {
            out.append(line);
            return;
        }
        out.append(bullet);
        out.append(space);
        out.append(trimmed);
    });
    return result.take();
}

// ---- Join, Split

std::u16string joinedLines(std::u16string_view text, std::u16string_view separator)
{
    WholeResult result(text.size() + (countLineFeeds(text) + 1) * separator.size());
    writeJoinedLines(text, separator, result);
    return result.take();
}

void streamJoinedLines(std::u16string_view text, std::u16string_view separator, ResultSink const& sink)
{
    StreamedResult result(sink);
    writeJoinedLines(text, separator, result);
    result.finish();
}

std::optional<std::u16string> splitText(std::u16string_view text, std::u16string_view delimiter)
{
    if (delimiter.empty())
        return std::nullopt;
    std::u16string result;
    result.reserve(text.size());
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(delimiter, start);
        result.append(
            trimmedSpaces(text.substr(start, end == std::u16string_view::npos ? end : end - start)));
        if (end == std::u16string_view::npos)
            break;
        result.push_back(lineFeed);
        start = end + delimiter.size();
    }
    return result;
}

// ---- Matching Regex

struct LinePattern::Impl {
    std::unique_ptr<icu::RegexPattern> pattern;
};

LinePattern::LinePattern(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

LinePattern::LinePattern(LinePattern&&) noexcept = default;
LinePattern& LinePattern::operator=(LinePattern&&) noexcept = default;
LinePattern::~LinePattern() = default;

std::optional<LinePattern> LinePattern::compile(std::u16string_view pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        icu::UnicodeString(pattern.data(), static_cast<int32_t>(pattern.size())), 0, parseError, status));
    if (U_FAILURE(status) || !compiled)
        return std::nullopt;
    return LinePattern(std::make_unique<Impl>(Impl { std::move(compiled) }));
}

namespace {

UBool spendTimeUnit(void const* context, int32_t)
{
    auto* remaining = static_cast<int32_t*>(const_cast<void*>(context));
    return --*remaining > 0;
}

} // namespace

LinesMatchingResult linesMatching(std::u16string_view text, LinePattern const& pattern, MatchLimits limits)
{
    LineSplit split = splitLines(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.impl().pattern->matcher(status));
    if (U_FAILURE(status))
        return { std::nullopt, true };
    int32_t remaining = limits.timeUnitsPerText;
    matcher->setTimeLimit(limits.timeUnitsPerLine, status);
    matcher->setMatchCallback(spendTimeUnit, &remaining, status);

    std::vector<std::u16string_view> kept;
    for (auto line : split.lines) {
        auto alias = aliasOf(line);
        matcher->reset(alias);
        bool found = matcher->find(0, status);
        if (U_FAILURE(status))
            return { std::nullopt, true };
        if (found)
            kept.push_back(line);
    }
    if (kept.empty())
        return { std::nullopt, false };
    return { joinWithLineFeeds(kept), false };
}

// ---- Containing

namespace {

uint32_t caseFoldingOptions()
{
    std::string_view language = currentLocale().getLanguage();
    return language == "tr" || language == "az" ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT;
}

// Full case folding, recomposed so that a folded query cannot match half of a character.
icu::UnicodeString caselessForm(std::u16string_view text, uint32_t options, icu::Normalizer2 const& nfc)
{
    icu::UnicodeString folded(text.data(), static_cast<int32_t>(text.size()));
    folded.foldCase(options);
    UErrorCode status = U_ZERO_ERROR;
    if (nfc.isNormalized(folded, status) || U_FAILURE(status))
        return folded;
    return nfc.normalize(folded, status);
}

} // namespace

std::u16string linesContaining(std::u16string_view text, std::u16string_view query)
{
    LineSplit split = splitLines(text);
    UErrorCode status = U_ZERO_ERROR;
    icu::Normalizer2 const* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return {};
    uint32_t options = caseFoldingOptions();
    icu::UnicodeString foldedQuery = caselessForm(query, options, *nfc);

    std::vector<std::u16string_view> kept;
    for (auto line : split.lines) {
        icu::UnicodeString foldedLine = caselessForm(line, options, *nfc);
        if (viewOf(foldedLine).find(viewOf(foldedQuery)) != std::u16string_view::npos)
            kept.push_back(line);
    }
    return joinWithLineFeeds(kept);
}

// ---- Fix Whitespace

namespace {

bool isZeroWidth(char16_t c)
{
    return c == 0x200B || c == 0x200C || c == 0x200D || c == 0xFEFF;
}

bool isSpecialSpace(char16_t c)
{
    return c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F
        || c == 0x3000;
}

// Builds the output line by line in one pass: the replacements of characters, the
// collapsing of space runs, the trailing trim and the collapsing of blank lines.
class WhitespaceFixer {
public:
    explicit WhitespaceFixer(std::size_t capacity) { m_out.reserve(capacity); }

    void add(char16_t c)
    {
        if (c == space && m_out.size() > m_lineStart && m_out.back() == space)
            return;
        m_out.push_back(c);
    }

    void endLine()
    {
        while (m_out.size() > m_lineStart && u_isUWhiteSpace(m_out.back()))
            m_out.pop_back();
        bool blank = m_out.size() == m_lineStart;
        if (blank && (m_previousBlank || !m_anyOutput)) {
            m_out.resize(m_lineStart - (m_anyOutput ? 1 : 0));
        } else {
            m_anyOutput = true;
        }
        m_previousBlank = blank;
        if (m_anyOutput)
            m_out.push_back(lineFeed);
        m_lineStart = m_out.size();
    }

    std::u16string finish()
    {
        endLine();
        auto trimmed = trimmedSpacesAndNewlines(m_out);
        return std::u16string(trimmed);
    }

private:
    std::u16string m_out;
    std::size_t m_lineStart { 0 };
    bool m_previousBlank { false };
    bool m_anyOutput { false };
};

} // namespace

std::u16string fixedWhitespace(std::u16string_view text)
{
    WhitespaceFixer fixer(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == carriageReturn) {
            if (i + 1 < text.size() && text[i + 1] == lineFeed)
                ++i;
            fixer.endLine();
        } else if (c == lineFeed) {
            fixer.endLine();
        } else if (c == tab || isSpecialSpace(c)) {
            fixer.add(space);
        } else if (!isZeroWidth(c)) {
            fixer.add(c);
        }
    }
    return fixer.finish();
}

// ---- Find and Replace

namespace {

std::u16string replacedExactly(
    std::u16string_view text, std::u16string_view find, std::u16string_view replacement)
{
    std::u16string result;
    result.reserve(text.size());
    std::size_t start = 0;
    while (true) {
        std::size_t found = text.find(find, start);
        if (found == std::u16string_view::npos)
            break;
        result.append(text.substr(start, found - start));
        result.append(replacement);
        start = found + find.size();
    }
    result.append(text.substr(start));
    return result;
}

std::u16string replacedCaselessly(
    std::u16string_view text, std::u16string_view find, std::u16string_view replacement)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> pattern(
        icu::RegexPattern::compile(icu::UnicodeString(find.data(), static_cast<int32_t>(find.size())),
            UREGEX_LITERAL | UREGEX_CASE_INSENSITIVE, parseError, status));
    if (U_FAILURE(status))
        return std::u16string(text);
    auto input = aliasOf(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    if (U_FAILURE(status))
        return std::u16string(text);
    std::u16string result;
    result.reserve(text.size());
    std::size_t start = 0;
    while (matcher->find(status) && U_SUCCESS(status)) {
        auto matchStart = static_cast<std::size_t>(matcher->start(status));
        auto matchEnd = static_cast<std::size_t>(matcher->end(status));
        result.append(text.substr(start, matchStart - start));
        result.append(replacement);
        start = matchEnd;
    }
    result.append(text.substr(start));
    return result;
}

} // namespace

std::u16string replacedText(
    std::u16string_view text, std::u16string_view find, std::u16string_view replacement, bool matchCase)
{
    if (find.empty())
        return std::u16string(text);
    return matchCase ? replacedExactly(text, find, replacement) : replacedCaselessly(text, find, replacement);
}

} // namespace wordloom
