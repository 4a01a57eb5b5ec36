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
#include <unicode/coll.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

namespace wordloom {

using namespace lines;

namespace {

// Lines are sorted by their collation keys, made once each, instead of by comparing the lines
// with the collator again and again. A large text is shared out among threads by bytes: each
// finds its lines, makes their keys and sorts them, and the sorted runs are merged as the
// result is written (cli/bench/peers.sh, sort of 1M lines on a busy machine: 1.22 s to
// 0.45 s, on a quiet one 0.23 s; on one core about as before).

using icutext::finderLikeCollator;

// A line's place in the text (4 bytes, unaligned) followed by its collation key, whose only
// zero byte is the one that ends it. Records are packed into blocks that are touched only as
// they are written.
using KeyRecord = char const*;

std::uint32_t startOf(KeyRecord record)
{
    std::uint32_t start;
    std::memcpy(&start, record, sizeof start);
    return start;
}

char const* keyOf(KeyRecord record)
{
    return record + sizeof(std::uint32_t);
}

class KeyArena {
public:
    KeyRecord add(std::uint32_t start, icu::Collator const& collator, std::u16string_view text)
    {
        constexpr std::size_t header = sizeof start;
        while (true) {
            if (m_room > header) {
                auto capacity = static_cast<int32_t>(std::min<std::size_t>(m_room - header, INT32_MAX));
                auto* key = reinterpret_cast<std::uint8_t*>(m_free + header);
                int32_t length
                    = collator.getSortKey(text.data(), static_cast<int32_t>(text.size()), key, capacity);
                // A line the collator made no key for sorts first, as an empty key would.
                if (length <= 0) {
                    key[0] = 0;
                    length = 1;
                }
                if (length <= capacity) {
                    std::memcpy(m_free, &start, header);
                    KeyRecord record = m_free;
                    m_free += header + static_cast<std::size_t>(length);
                    m_room -= header + static_cast<std::size_t>(length);
                    return record;
                }
                grow(header + static_cast<std::size_t>(length));
            } else {
                grow(header + 1);
            }
        }
    }

private:
    void grow(std::size_t needed)
    {
        constexpr std::size_t blockSize = std::size_t { 1 } << 18;
        std::size_t size = std::max(blockSize, needed);
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        m_free = m_blocks.back().get();
        m_room = size;
    }

    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_free { nullptr };
    std::size_t m_room { 0 };
};

// The first eight key bytes as one number (the bytes after the end of a short key are zero),
// so that most comparisons are one comparison of integers.
struct SortEntry {
    std::uint64_t prefix;
    KeyRecord record;
};

// Eight key bytes from `depth` on, which the key must reach.
std::uint64_t keyBytesAt(KeyRecord record, std::size_t depth)
{
    char const* key = keyOf(record) + depth;
    std::uint64_t bytes = 0;
    for (int i = 0; i < 8; ++i) {
        auto byte = static_cast<unsigned char>(key[i]);
        bytes |= std::uint64_t { byte } << (56 - 8 * i);
        if (byte == 0)
            break;
    }
    return bytes;
}

SortEntry entryOf(KeyRecord record)
{
    return { keyBytesAt(record, 0), record };
}

// Ties fall back to the line's place, which makes the order stable and the same however the
// lines were shared out among threads.
bool sortsBefore(SortEntry const& a, SortEntry const& b)
{
    if (a.prefix != b.prefix)
        return a.prefix < b.prefix;
    // A zero last byte means both keys ended within the prefix.
    if ((a.prefix & 0xFF) != 0) {
        int order = std::strcmp(keyOf(a.record) + 8, keyOf(b.record) + 8);
        if (order != 0)
            return order < 0;
    }
    return startOf(a.record) < startOf(b.record);
}

// A run in the order of sortsBefore, sorted by the eight key bytes held in the entries, then
// each group that shares them by the next eight, and so on: a key is read from its record once
// a level instead of at every comparison (perf of sort over 1M lines on one core: comparing
// keys in their records was two fifths of the time; cli/bench/peers.sh's sort of 1M lines on
// one core: 1.13 s to 0.83 s).
void sortByKeys(SortEntry* begin, SortEntry* end, std::size_t depth = 0)
{
    std::sort(begin, end, [](SortEntry const& a, SortEntry const& b) { return a.prefix < b.prefix; });
    for (SortEntry* group = begin; group != end;) {
        SortEntry* groupEnd = group + 1;
        while (groupEnd != end && groupEnd->prefix == group->prefix)
            ++groupEnd;
        std::uint64_t const shared = group->prefix;
        if (groupEnd - group == 1) {
            // Nothing to tell apart.
        } else if ((shared & 0xFF) == 0) {
            // Equal keys: their places decide.
            std::sort(group, groupEnd,
                [](SortEntry const& a, SortEntry const& b) { return startOf(a.record) < startOf(b.record); });
        } else if (depth >= 64) {
            // Keys this alike are compared whole from here, which keeps the levels few.
            std::sort(group, groupEnd, [depth](SortEntry const& a, SortEntry const& b) {
                int order = std::strcmp(keyOf(a.record) + depth + 8, keyOf(b.record) + depth + 8);
                return order != 0 ? order < 0 : startOf(a.record) < startOf(b.record);
            });
        } else {
            for (SortEntry* entry = group; entry != groupEnd; ++entry) {
                if (groupEnd - entry > 8)
                    __builtin_prefetch(entry[8].record);
                entry->prefix = keyBytesAt(entry->record, depth + 8);
            }
            sortByKeys(group, groupEnd, depth + 8);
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
    while (start < to && (start < text.size() || start == 0)) {
        std::size_t feed = findLineFeed(text, start);
        std::size_t end = feed == npos ? text.size() : feed;
        visit(start, text.substr(start, end - start));
        if (feed == npos)
            return;
        start = feed + 1;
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
    std::vector<KeyArena> arenas;
    std::vector<std::vector<SortEntry>> runs;

    // Nothing when a line is not well-formed UTF-8, the text is too long for 32-bit places or
    // the collator cannot be made.
    static std::optional<SortedLineRuns> sort(std::basic_string_view<Char> text, std::size_t parts)
    {
        auto collator = finderLikeCollator();
        if (text.size() >= UINT32_MAX || !collator)
            return std::nullopt;
        SortedLineRuns sorted { text, {}, {} };
        sorted.arenas.resize(parts);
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
            forEachLineStartingIn(text, from, to, [&](std::size_t start, std::basic_string_view<Char> line) {
                if (malformed)
                    return;
                auto units = collatorText(line, buffer);
                if (!units) {
                    malformed = true;
                    return;
                }
                run.push_back(entryOf(
                    sorted.arenas[part].add(static_cast<std::uint32_t>(start), threadCollator, *units)));
            });
            sortByKeys(run.data(), run.data() + run.size());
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
        std::sort(samples.begin(), samples.end(), sortsBefore);
        std::vector<Cut> cuts;
        cuts.push_back(Cut(runs.size(), 0));
        for (std::size_t segment = 1; segment < segments && !samples.empty(); ++segment) {
            SortEntry const& splitter = samples[samples.size() * segment / segments];
            Cut cut;
            for (auto const& run : runs)
                cut.push_back(static_cast<std::size_t>(
                    std::lower_bound(run.begin(), run.end(), splitter, sortsBefore) - run.begin()));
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
        auto later = [](Head const& a, Head const& b) { return sortsBefore(*b.next, *a.next); };
        std::make_heap(heads.begin(), heads.end(), later);
        while (!heads.empty()) {
            std::pop_heap(heads.begin(), heads.end(), later);
            Head& head = heads.back();
            std::size_t start = startOf(head.next->record);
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
                __builtin_prefetch(head.next[16].record);
            if (head.end - head.next > 8)
                __builtin_prefetch(text.data() + startOf(head.next[8].record));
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
