// SPDX-License-Identifier: MIT
// Sort Lines: the tool that reorders whole lines by their text, in the order the terms editor
// shows its list in too.
#include "clipboard/LineTools.h"

#include "clipboard/LineScan.h"
#include "clipboard/LineThreads.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <unicode/coll.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <utility>
#include <vector>

namespace wordloom {

using namespace lines;

namespace {

// Lines are sorted by their collation keys, made once each, instead of by comparing the lines
// with the collator again and again. A large text is shared out among threads by bytes: each
// finds its lines, makes their keys and sorts them, and the sorted runs are merged as the
// result is written (cli/bench/peers.sh, sort of 1M lines on a busy machine: 1.22 s to
// 0.45 s, on a quiet one 0.23 s; on one core about as before).

using icutext::finderLikeCollator;

// What a line is sorted by: the first eight bytes of its collation key as one number (the
// bytes after the end of a short key are zero), so that most comparisons are one comparison of
// integers, and the record of the rest. 12 bytes, where a pointer to a record made 16.
#pragma pack(push, 4)
struct SortEntry {
    std::uint64_t prefix;
    std::uint32_t record;
};
#pragma pack(pop)
static_assert(sizeof(SortEntry) == 12);

// The records of all lines: a line's place in the text (4 bytes, unaligned) followed by its
// collation key from the ninth byte on, whose only zero byte is the one that ends it; the first
// eight bytes are in the line's entry, and a key that ends within them keeps nothing here.
// Records are packed into blocks that are touched only as they are written, and named by a
// block and an offset in 32 bits (cli/bench/peers.sh, sort of the 1M-line file: peak memory
// from 4.3 to 3.4 times the input with the 12-byte entries; the keys average 15 bytes there).
class KeyRecords {
public:
    static constexpr unsigned offsetBits = 20;
    static constexpr std::size_t blockSize = std::size_t { 1 } << offsetBits;
    static constexpr std::size_t mostBlocks = std::size_t { 1 } << (32 - offsetBits);

    char const* record(std::uint32_t name) const
    {
        return m_blocks[name >> offsetBits].get() + (name & (blockSize - 1));
    }
    std::uint32_t startOf(std::uint32_t name) const
    {
        std::uint32_t start;
        std::memcpy(&start, record(name), sizeof start);
        return start;
    }
    char const* keyFrom8(std::uint32_t name) const { return record(name) + sizeof(std::uint32_t); }

    // A fresh block of at least `size` bytes and its number; safe on any thread. More than the
    // 4 GiB the names reach is more memory than there is for the text.
    std::pair<char*, std::uint32_t> newBlock(std::size_t size)
    {
        std::size_t const number = m_used.fetch_add(1);
        if (number >= mostBlocks)
            throw std::bad_alloc();
        m_blocks[number] = std::make_unique_for_overwrite<char[]>(size);
        return { m_blocks[number].get(), static_cast<std::uint32_t>(number << offsetBits) };
    }

private:
    std::array<std::unique_ptr<char[]>, mostBlocks> m_blocks;
    std::atomic<std::size_t> m_used { 0 };
};

// One thread's records, written one after another into blocks of its own.
class KeyWriter {
public:
    explicit KeyWriter(KeyRecords& records)
        : m_records(records)
    {
    }

    // The entry of a line starting at `start`.
    SortEntry add(std::uint32_t start, icu::Collator const& collator, std::u16string_view text)
    {
        auto length = static_cast<std::size_t>(makeKey(collator, text));
        std::uint64_t prefix = 0;
        for (std::size_t i = 0; i < 8 && i < length; ++i)
            prefix |= std::uint64_t { m_key[i] } << (56 - 8 * i);
        std::size_t const rest = length > 8 ? length - 8 : 0;
        std::size_t const size = sizeof start + rest;
        if (size > m_room) {
            auto [block, name] = m_records.newBlock(std::max(size, KeyRecords::blockSize));
            m_free = block;
            m_name = name;
            // Later records must start where an offset can name them.
            m_room = KeyRecords::blockSize;
        }
        std::memcpy(m_free, &start, sizeof start);
        if (rest > 0)
            std::memcpy(m_free + sizeof start, m_key.data() + 8, rest);
        SortEntry entry { prefix, m_name };
        m_free += size;
        m_name += static_cast<std::uint32_t>(size);
        m_room = size <= m_room ? m_room - size : 0;
        return entry;
    }

private:
    // The key, with its zero byte, into m_key; a line the collator made no key for sorts first,
    // as an empty key would.
    int32_t makeKey(icu::Collator const& collator, std::u16string_view text)
    {
        while (true) {
            auto const capacity = static_cast<int32_t>(std::min<std::size_t>(m_key.size(), INT32_MAX));
            int32_t length
                = collator.getSortKey(text.data(), static_cast<int32_t>(text.size()), m_key.data(), capacity);
            if (length <= 0) {
                m_key[0] = 0;
                return 1;
            }
            if (length <= capacity)
                return length;
            m_key.resize(static_cast<std::size_t>(length));
        }
    }

    KeyRecords& m_records;
    std::vector<std::uint8_t> m_key = std::vector<std::uint8_t>(256);
    char* m_free { nullptr };
    std::uint32_t m_name { 0 };
    std::size_t m_room { 0 };
};

// Eight key bytes from `depth` on (8 or more), which the key must reach.
std::uint64_t keyBytesAt(KeyRecords const& records, std::uint32_t record, std::size_t depth)
{
    char const* key = records.keyFrom8(record) + (depth - 8);
    std::uint64_t bytes = 0;
    for (int i = 0; i < 8; ++i) {
        auto byte = static_cast<unsigned char>(key[i]);
        bytes |= std::uint64_t { byte } << (56 - 8 * i);
        if (byte == 0)
            break;
    }
    return bytes;
}

// Ties fall back to the line's place, which makes the order stable and the same however the
// lines were shared out among threads.
bool sortsBefore(KeyRecords const& records, SortEntry const& a, SortEntry const& b)
{
    if (a.prefix != b.prefix)
        return a.prefix < b.prefix;
    // A zero last byte means both keys ended within the prefix.
    if ((a.prefix & 0xFF) != 0) {
        int order = std::strcmp(records.keyFrom8(a.record), records.keyFrom8(b.record));
        if (order != 0)
            return order < 0;
    }
    return records.startOf(a.record) < records.startOf(b.record);
}

// A run in the order of sortsBefore, sorted by the eight key bytes held in the entries, then
// each group that shares them by the next eight, and so on: a key is read from its record once
// a level instead of at every comparison (perf of sort over 1M lines on one core: comparing
// keys in their records was two fifths of the time; cli/bench/peers.sh's sort of 1M lines on
// one core: 1.13 s to 0.83 s).
void sortByKeys(KeyRecords const& records, SortEntry* begin, SortEntry* end, std::size_t depth = 0)
{
    auto startOf = [&records](SortEntry const& entry) { return records.startOf(entry.record); };
    std::sort(begin, end, [](SortEntry const& a, SortEntry const& b) { return a.prefix < b.prefix; });
    for (SortEntry* group = begin; group != end;) {
        SortEntry* groupEnd = group + 1;
        while (groupEnd != end && groupEnd->prefix == group->prefix)
            ++groupEnd;
        std::uint64_t const shared = group->prefix;
        if (groupEnd - group == 1) {
            // Nothing to tell apart.
        } else if ((shared & 0xFF) == 0) {
            // Equal keys: their places decide, held in the entries while they are sorted, so
            // that no comparison reads a record (perf, sort of the 1M-line file, whose lines
            // repeat: this sort was 9 % of the time, reading the records for every comparison).
            for (SortEntry* entry = group; entry != groupEnd; ++entry)
                entry->prefix = startOf(*entry);
            std::sort(
                group, groupEnd, [](SortEntry const& a, SortEntry const& b) { return a.prefix < b.prefix; });
            for (SortEntry* entry = group; entry != groupEnd; ++entry)
                entry->prefix = shared;
        } else if (depth >= 64) {
            // Keys this alike are compared whole from here, which keeps the levels few.
            std::sort(group, groupEnd, [&](SortEntry const& a, SortEntry const& b) {
                int order
                    = std::strcmp(records.keyFrom8(a.record) + depth, records.keyFrom8(b.record) + depth);
                return order != 0 ? order < 0 : startOf(a) < startOf(b);
            });
        } else {
            for (SortEntry* entry = group; entry != groupEnd; ++entry) {
                if (groupEnd - entry > 8)
                    __builtin_prefetch(records.record(entry[8].record));
                entry->prefix = keyBytesAt(records, entry->record, depth + 8);
            }
            sortByKeys(records, group, groupEnd, depth + 8);
            // The runs are merged by the first eight bytes again.
            for (SortEntry* entry = group; entry != groupEnd; ++entry)
                entry->prefix = shared;
        }
        group = groupEnd;
    }
}

// A thread is worth starting only for a good share of text. Up to sixteen: the keys and the
// merge both still gain past eight (cli/bench/peers.sh, sort of the 1M-line file on a shared
// 15-core machine at load 13, median of 7 rounds: 0.134 s with eight, 0.099 s with sixteen,
// peak memory from 4.19 to 4.39 times the input).
std::size_t threadsFor(std::size_t units)
{
    constexpr std::size_t unitsPerThread = std::size_t { 1 } << 18;
    constexpr std::size_t mostThreads = 16;
    return std::clamp<std::size_t>(units / unitsPerThread, 1, std::min(mostThreads, usableCores()));
}

// The lines of splitLines(_:) that start in [from, to), with their starts: a line starts at 0
// and after every line feed but one that ends the text.
template<typename Char, typename Visit>
void forEachLineStartingIn(
    std::basic_string_view<Char> text, std::size_t from, std::size_t to, Visit const& visit)
{
    constexpr auto npos = std::basic_string_view<Char>::npos;
    std::size_t start = 0;
    if (from > 0) {
        std::size_t feed = findLineFeed(text, from - 1);
        if (feed == npos)
            return;
        start = feed + 1;
    }
    auto const first = start;
    auto feeds = lineFeedsOf(text.substr(first));
    while (start < to && (start < text.size() || start == 0)) {
        std::size_t feed = feeds.next();
        std::size_t end = feed == npos ? text.size() : first + feed;
        visit(start, text.substr(start, end - start));
        if (feed == npos)
            return;
        start = end + 1;
    }
}

// The code units the collator reads: UTF-16 lines as they are, UTF-8 lines converted into a
// buffer of the thread's. Nothing for bytes that are not well-formed UTF-8.
std::optional<std::u16string_view> collatorText(std::u16string_view line, std::u16string&)
{
    return line;
}

std::optional<std::u16string_view> collatorText(std::string_view line, std::u16string& buffer)
{
    if (buffer.size() < line.size())
        buffer.resize(line.size());
    std::size_t ascii = 0;
    while (ascii < line.size() && static_cast<unsigned char>(line[ascii]) < 0x80) {
        buffer[ascii] = static_cast<char16_t>(line[ascii]);
        ++ascii;
    }
    if (ascii == line.size())
        return std::u16string_view(buffer.data(), ascii);
    // Every ASCII byte starts a character, so the rest is validated on its own.
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(buffer.data() + ascii, static_cast<int32_t>(buffer.size() - ascii), &length,
        line.data() + ascii, static_cast<int32_t>(line.size() - ascii), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    return std::u16string_view(buffer.data(), ascii + static_cast<std::size_t>(length));
}

} // namespace

// The lines in sorted order: runs, each sorted, merged as they are read.
template<typename Char> struct SortedLineRuns {
    std::basic_string_view<Char> text;
    std::unique_ptr<KeyRecords> records;
    std::vector<std::vector<SortEntry>> runs;

    // Nothing when a line is not well-formed UTF-8, the text is too long for 32-bit places or
    // the collator cannot be made.
    static std::optional<SortedLineRuns> sort(std::basic_string_view<Char> text, std::size_t parts)
    {
        auto collator = finderLikeCollator();
        if (text.size() >= UINT32_MAX || !collator)
            return std::nullopt;
        SortedLineRuns sorted { text, std::make_unique<KeyRecords>(), {} };
        sorted.runs.resize(parts);
        std::atomic<bool> malformed { false };
        inParallel(parts, [&](std::size_t part) {
            std::unique_ptr<icu::Collator> own(part == 0 ? nullptr : collator->clone());
            icu::Collator const& threadCollator = own ? *own : *collator;
            std::size_t const from = text.size() * part / parts;
            std::size_t const to = part + 1 == parts ? text.size() + 1 : text.size() * (part + 1) / parts;
            auto& run = sorted.runs[part];
            run.reserve(static_cast<std::size_t>(std::count(
                            text.begin() + from, text.begin() + std::min(to, text.size()), Char('\n')))
                + 1);
            std::u16string buffer;
            KeyWriter keys(*sorted.records);
            forEachLineStartingIn(text, from, to, [&](std::size_t start, std::basic_string_view<Char> line) {
                if (malformed)
                    return;
                auto units = collatorText(line, buffer);
                if (!units) {
                    malformed = true;
                    return;
                }
                run.push_back(keys.add(static_cast<std::uint32_t>(start), threadCollator, *units));
            });
            sortByKeys(*sorted.records, run.data(), run.data() + run.size());
        });
        if (malformed)
            return std::nullopt;
        return sorted;
    }

    // Hands emit(piece) the sorted text in pieces, in order, until it returns false. The runs
    // are merged in segments, several at a time on threads, each into a buffer of its own, so
    // that merging costs about what writing does and the result never exists whole
    // (cli/bench/peers.sh, sort of 1M lines on 8 threads: 0.34 s to 0.23 s).
    template<typename Emit> void write(Emit const& emit) const
    {
        // Segments small enough for their buffers to stay in the cache.
        constexpr std::size_t segmentUnits = std::size_t { 1 } << 17;
        std::size_t const threads = runs.size();
        auto cuts = segmentCuts(std::max(threads * 4, text.size() / segmentUnits + 1));
        std::size_t const segments = cuts.size() - 1;
        // Every line is followed by a line feed here; the text's own last line may have none.
        std::size_t left = text.size();
        std::vector<std::basic_string<Char>> buffers(std::min(threads, segments));
        for (std::size_t first = 0; first < segments; first += buffers.size()) {
            std::size_t const count = std::min(buffers.size(), segments - first);
            auto merge = [&](std::size_t i) {
                buffers[i].clear();
                mergeSegment(cuts[first + i], cuts[first + i + 1], buffers[i]);
            };
            if (count == 1)
                merge(0);
            else
                inParallel(count, merge);
            for (std::size_t i = 0; i < count; ++i) {
                std::basic_string_view<Char> piece(buffers[i]);
                piece = piece.substr(0, std::min(piece.size(), left));
                left -= piece.size();
                if (!piece.empty() && !emit(piece))
                    return;
            }
        }
    }

private:
    using Cut = std::vector<std::size_t>; // a position in each run

    // Cuts that share the runs out into segments of about the same size: the splitters are
    // drawn from samples of every run, since a run can hold all the smallest lines.
    std::vector<Cut> segmentCuts(std::size_t segments) const
    {
        std::vector<SortEntry> samples;
        for (auto const& run : runs) {
            for (std::size_t i = 0; i < 8 * segments && !run.empty(); ++i)
                samples.push_back(run[run.size() * i / (8 * segments)]);
        }
        auto before = [this](SortEntry const& a, SortEntry const& b) { return sortsBefore(*records, a, b); };
        std::sort(samples.begin(), samples.end(), before);
        std::vector<Cut> cuts;
        cuts.push_back(Cut(runs.size(), 0));
        for (std::size_t segment = 1; segment < segments && !samples.empty(); ++segment) {
            SortEntry const& splitter = samples[samples.size() * segment / segments];
            Cut cut;
            for (auto const& run : runs)
                cut.push_back(static_cast<std::size_t>(
                    std::lower_bound(run.begin(), run.end(), splitter, before) - run.begin()));
            cuts.push_back(std::move(cut));
        }
        Cut ends;
        for (auto const& run : runs)
            ends.push_back(run.size());
        cuts.push_back(std::move(ends));
        return cuts;
    }

    // The lines between two cuts in order, each with a line feed, merged with a heap of the
    // runs' heads.
    void mergeSegment(Cut const& from, Cut const& to, std::basic_string<Char>& out) const
    {
        struct Head {
            SortEntry const* next;
            SortEntry const* end;
        };
        std::vector<Head> heads;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            if (from[r] < to[r])
                heads.push_back({ runs[r].data() + from[r], runs[r].data() + to[r] });
        }
        auto later = [this](Head const& a, Head const& b) { return sortsBefore(*records, *b.next, *a.next); };
        std::make_heap(heads.begin(), heads.end(), later);
        while (!heads.empty()) {
            std::pop_heap(heads.begin(), heads.end(), later);
            Head& head = heads.back();
            std::size_t start = records->startOf(head.next->record);
            std::size_t feed = findLineFeed(text, start);
            if (feed == std::basic_string_view<Char>::npos) {
                out.append(text.substr(start));
                out.push_back(Char('\n'));
            } else {
                out.append(text.substr(start, feed + 1 - start));
            }
            // The records and lines a run will give next are scattered over memory: asked
            // for ahead of time, they are there when needed (the same benchmark, merging on
            // one thread: 0.49 s to 0.37 s).
            if (head.end - head.next > 16)
                __builtin_prefetch(records->record(head.next[16].record));
            if (head.end - head.next > 8)
                __builtin_prefetch(text.data() + records->startOf(head.next[8].record));
            if (++head.next == head.end)
                heads.pop_back();
            else
                std::push_heap(heads.begin(), heads.end(), later);
        }
    }
};

std::u16string detail::sortedLinesInParts(std::u16string_view text, std::size_t parts)
{
    auto sorted = SortedLineRuns<char16_t>::sort(text, parts);
    if (!sorted)
        return std::u16string(text);
    // The same lines and line feeds as the text, only in another order.
    std::u16string result;
    result.reserve(text.size());
    sorted->write([&result](std::u16string_view piece) {
        result.append(piece);
        return true;
    });
    return result;
}

std::u16string sortedLines(std::u16string_view text)
{
    return detail::sortedLinesInParts(text, threadsFor(text.size()));
}

struct SortedUtf8Lines::Runs : SortedLineRuns<char> {
    explicit Runs(SortedLineRuns<char>&& sorted)
        : SortedLineRuns<char>(std::move(sorted))
    {
    }
};

SortedUtf8Lines::SortedUtf8Lines(std::unique_ptr<Runs> runs)
    : m_runs(std::move(runs))
{
}
SortedUtf8Lines::SortedUtf8Lines(SortedUtf8Lines&&) noexcept = default;
SortedUtf8Lines& SortedUtf8Lines::operator=(SortedUtf8Lines&&) noexcept = default;
SortedUtf8Lines::~SortedUtf8Lines() = default;

std::optional<SortedUtf8Lines> SortedUtf8Lines::sortInParts(std::string_view text, std::size_t parts)
{
    if (text.size() > INT32_MAX)
        return std::nullopt;
    auto runs = SortedLineRuns<char>::sort(text, parts);
    if (!runs)
        return std::nullopt;
    return SortedUtf8Lines(std::make_unique<Runs>(Runs { std::move(*runs) }));
}

std::optional<SortedUtf8Lines> SortedUtf8Lines::sort(std::string_view text)
{
    return sortInParts(text, threadsFor(text.size()));
}

void SortedUtf8Lines::write(ByteSink const& sink) const
{
    m_runs->write(sink);
}

} // namespace wordloom
