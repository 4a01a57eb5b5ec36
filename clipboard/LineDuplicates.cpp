// SPDX-License-Identifier: MIT
// Remove Duplicates: the first line of each set of lines equal under canonical equivalence.
#include "clipboard/LineTools.h"

#include "clipboard/LineScan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <deque>
#include <new>
#include <sys/mman.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <utility>

namespace wordloom {

using namespace lines;

namespace {

// Below U+0300 nothing composes with what precedes it and nothing decomposes.
bool isTriviallyNormalized(std::u16string_view line)
{
    return std::all_of(line.begin(), line.end(), [](char16_t c) { return c < 0x300; });
}

// Keys are hashed eight bytes at a time, the last few padded with zeros, and their length
// last: the walk over a text hashes each line while it looks for the line's end, and gets the
// hash a key held elsewhere gets.
class KeyHash {
public:
    void addWord(std::uint64_t word)
    {
        m_hash = (m_hash ^ word) * multiplier;
        m_hash ^= m_hash >> 32;
    }

    std::uint64_t finish(std::uint64_t tail, std::size_t length) const
    {
        std::uint64_t hash = (m_hash ^ tail) * multiplier;
        hash ^= hash >> 29;
        hash = (hash ^ length) * 0xBF58476D1CE4E5B9ULL;
        return hash ^ (hash >> 32);
    }

private:
    static constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ULL;
    std::uint64_t m_hash { 0x243F6A8885A308D3ULL };
};

std::uint64_t hashOfBytes(std::string_view key)
{
    KeyHash hash;
    auto const* bytes = key.data();
    std::size_t remaining = key.size();
    for (; remaining >= 8; remaining -= 8, bytes += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes, 8);
        hash.addWord(word);
    }
    std::uint64_t tail = 0;
    if (remaining > 0)
        std::memcpy(&tail, bytes, remaining);
    return hash.finish(tail, key.size());
}

// Lines already seen. Open addressing over a table sized for every line at half load, so it
// never grows.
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
        return hashOfBytes(
            std::string_view(reinterpret_cast<char const*>(key.data()), key.size() * sizeof(char16_t)));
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

    SeenLines seen(keys->size());
    std::vector<std::u16string_view> kept;
    kept.reserve(split.lines.size());
    for (std::size_t i = 0; i < keys->size(); ++i) {
        if (seen.insert((*keys)[i], hashes[i]))
            kept.push_back(split.lines[i]);
    }
    return joinLines(kept, split.trailingNewline);
}

namespace {

// Below U+0300 nothing composes with what precedes it and nothing decomposes; in UTF-8 those
// characters are the ones whose bytes are all below 0xCC.
bool isTriviallyNormalized(std::string_view line)
{
    return std::all_of(
        line.begin(), line.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0xCC; });
}

// The composed form (NFC) of a well-formed UTF-8 line, as UTF-8: the line itself when it is
// already composed, else the form made in the buffer.
class ComposedUtf8 {
public:
    explicit ComposedUtf8(icu::Normalizer2 const& nfc)
        : m_nfc(nfc)
    {
    }

    std::string_view of(std::string_view line, std::string& buffer)
    {
        if (isTriviallyNormalized(line))
            return line;
        UErrorCode status = U_ZERO_ERROR;
        auto units
            = icu::UnicodeString::fromUTF8(icu::StringPiece(line.data(), static_cast<int32_t>(line.size())));
        if (m_nfc.isNormalized(units, status) && U_SUCCESS(status))
            return line;
        status = U_ZERO_ERROR;
        icu::UnicodeString composed = m_nfc.normalize(units, status);
        if (U_FAILURE(status))
            throw std::bad_alloc();
        buffer.clear();
        composed.toUTF8String(buffer);
        return buffer;
    }

private:
    icu::Normalizer2 const& m_nfc;
};

// A line of the text with the hash of its bytes.
struct HashedLine {
    std::string_view line;
    std::uint64_t hash;
    bool ascii;
};

// The lines of forEachLine, each hashed as hashOfBytes would, in one walk eight bytes at a
// time that finds the line's end, hashes it and notes whether it is ASCII (cli/bench/peers.sh
// remove-duplicates, 1M lines: a memchr, a scan for composing bytes and a hash apart took
// the most time of the walk). Returns the trailing flag.
template<typename Visit> bool forEachHashedLine(std::string_view text, Visit visit)
{
    static_assert(std::endian::native == std::endian::little, "the first byte of a word is its lowest");
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highBits = 0x8080808080808080ULL;
    constexpr std::uint64_t lineFeeds = ones * '\n';
    bool const trailingNewline = !text.empty() && text.back() == '\n';
    char const* const bytes = text.data();
    std::size_t const size = text.size();
    std::size_t start = 0;
    for (;;) {
        KeyHash hash;
        std::uint64_t seen = 0;
        for (std::size_t at = start;; at += 8) {
            std::size_t const left = size - at;
            std::uint64_t word = 0;
            std::uint64_t ends = 0;
            if (left >= 8) {
                std::memcpy(&word, bytes + at, 8);
            } else {
                if (left > 0)
                    std::memcpy(&word, bytes + at, left);
                ends = std::uint64_t { 0x80 } << (8 * left); // the end of the text ends the line
            }
            // The lowest byte found is exact: only bytes above a line feed can be false finds.
            std::uint64_t const differs = word ^ lineFeeds;
            ends |= (differs - ones) & ~differs & highBits;
            if (ends == 0) {
                hash.addWord(word);
                seen |= word;
                continue;
            }
            auto const kept = static_cast<unsigned>(std::countr_zero(ends)) / 8;
            std::uint64_t const tail = kept == 0 ? 0 : word & (~std::uint64_t { 0 } >> (64 - 8 * kept));
            seen |= tail;
            std::size_t const end = at + kept;
            std::string_view const line(bytes + start, end - start);
            if (end == size) {
                if (!trailingNewline)
                    visit(HashedLine { line, hash.finish(tail, line.size()), (seen & highBits) == 0 });
                return trailingNewline;
            }
            visit(HashedLine { line, hash.finish(tail, line.size()), (seen & highBits) == 0 });
            start = end + 1;
            break;
        }
    }
}

// A line's comparison key, its composed form, and the key's hash.
struct LineKey {
    std::string_view key;
    std::uint64_t hash;
};

LineKey keyOf(HashedLine const& hashed, ComposedUtf8& composed, std::string& buffer)
{
    if (hashed.ascii)
        return { hashed.line, hashed.hash };
    std::string_view key = composed.of(hashed.line, buffer);
    return { key, key.data() == hashed.line.data() ? hashed.hash : hashOfBytes(key) };
}

// About how many different values a stream of hashes holds, in sixteen kilobytes whatever
// its length (the estimator of Flajolet, Fusy, Gandouet and Meunier, with its correction for
// small counts: about 1 % off).
class DistinctCount {
public:
    void add(std::uint64_t hash)
    {
        std::size_t index = hash >> (64 - indexBits);
        auto rank = static_cast<std::uint8_t>(std::countl_zero((hash << indexBits) | lowestRankBit) + 1);
        m_registers[index] = std::max(m_registers[index], rank);
    }

    double estimate() const
    {
        constexpr double registers = double(registerCount);
        double sum = 0;
        std::size_t empty = 0;
        for (auto rank : m_registers) {
            sum += std::ldexp(1.0, -rank);
            empty += rank == 0;
        }
        double raw = 0.7213 / (1 + 1.079 / registers) * registers * registers / sum;
        if (raw <= 2.5 * registers && empty > 0)
            return registers * std::log(registers / double(empty));
        return raw;
    }

private:
    static constexpr int indexBits = 14;
    static constexpr std::size_t registerCount = std::size_t { 1 } << indexBits;
    static constexpr std::uint64_t lowestRankBit = std::uint64_t { 1 } << (indexBits - 1);
    std::array<std::uint8_t, registerCount> m_registers {};
};

// Zeroed slots straight from the kernel, on huge pages where it has them: the table is
// reached at random, and with 4 KB pages nearly every probe of a large one missed the TLB as
// well as the cache (remove-duplicates of mixed_corpus.py lines 80000000, 1.1 GB, at load 6:
// 6.6 s to 5.8 s, 117k page faults to 1.4k).
template<typename Slot> class SlotArray {
public:
    explicit SlotArray(std::size_t count)
        : m_count(count)
    {
        void* mapped = ::mmap(nullptr, bytes(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        ::madvise(mapped, bytes(), MADV_HUGEPAGE);
        m_slots = static_cast<Slot*>(mapped);
    }
    SlotArray(SlotArray&& other) noexcept
        : m_slots(std::exchange(other.m_slots, nullptr))
        , m_count(std::exchange(other.m_count, 0))
    {
    }
    SlotArray& operator=(SlotArray&& other) noexcept
    {
        std::swap(m_slots, other.m_slots);
        std::swap(m_count, other.m_count);
        return *this;
    }
    ~SlotArray()
    {
        if (m_slots)
            ::munmap(m_slots, bytes());
    }

    std::size_t size() const { return m_count; }
    Slot& operator[](std::size_t i) { return m_slots[i]; }
    Slot const& operator[](std::size_t i) const { return m_slots[i]; }

private:
    std::size_t bytes() const { return m_count * sizeof(Slot); }

    Slot* m_slots { nullptr };
    std::size_t m_count { 0 };
};

// Lines already seen, by where they start in the text: eight bytes a slot, and as many slots
// as the different lines need at three quarters full, counted ahead (DistinctCount), so the
// table follows the distinct lines and not the text (cli/bench/peers.sh, 1M lines of which
// 605,090 differ: peak memory of remove-duplicates from 2.54 to 1.79 times the input, where
// the table had room for every line at half load). A count that falls short makes the table
// grow. A line whose bytes are its key is compared where it stands; one whose composed form
// differs is composed again when a later line has its hash.
class SeenUtf8Lines {
public:
    SeenUtf8Lines(std::string_view text, double expectedLines, ComposedUtf8& composed)
        : m_text(text)
        , m_composed(composed)
        , m_slots(capacityFor(expectedLines))
    {
    }

    // Asked for ahead of time, the slot of a key is at hand when the key is offered.
    void prefetch(std::uint64_t hash) const { __builtin_prefetch(&m_slots[home(hash)]); }

    // True the first time a composed form is offered; line is where it comes from.
    bool insert(std::string_view line, LineKey key)
    {
        std::uint64_t const tag = tagOf(key.hash);
        for (std::size_t i = home(key.hash);; i = next(i)) {
            Slot& slot = m_slots[i];
            if (slot.packed == 0) {
                auto const start = static_cast<std::uint64_t>(line.data() - m_text.data());
                slot = Slot::of(start, key.key.data() != line.data(), tag);
                if (++m_used > maximumLoad * double(m_slots.size()))
                    resize(m_slots.size() * 2);
                return true;
            }
            if ((slot.packed & tagMask) == tag && holds(slot, key.key))
                return false;
        }
    }

private:
    static constexpr double maximumLoad = 0.75;

    // A line's start, whether its composed form differs from its bytes, and bits of its hash
    // that the slot's place does not tell; 0 for a free slot. Starts up to 2^39 bytes.
    struct Slot {
        std::uint64_t packed { 0 };

        static Slot of(std::uint64_t start, bool composedDiffers, std::uint64_t tag)
        {
            return { (start + 1) << 25 | std::uint64_t { composedDiffers } << 24 | tag };
        }
        std::size_t start() const { return static_cast<std::size_t>((packed >> 25) - 1); }
        bool composedDiffers() const { return (packed >> 24 & 1) != 0; }
    };
    static constexpr std::uint64_t tagMask = 0xFFFFFF;
    static std::uint64_t tagOf(std::uint64_t hash) { return hash >> 40; }

    static std::size_t capacityFor(double expectedLines)
    {
        // Some room over the estimate's error, so that the table does not grow for it.
        return std::max<std::size_t>(16, static_cast<std::size_t>(expectedLines * 1.05 / maximumLoad) + 1);
    }

    // Any number of slots, not only powers of two: the low half of the hash scaled to them.
    std::size_t home(std::uint64_t hash) const
    {
        return static_cast<std::size_t>(((hash & 0xFFFFFFFFU) * m_slots.size()) >> 32);
    }
    std::size_t next(std::size_t i) const { return i + 1 == m_slots.size() ? 0 : i + 1; }

    bool holds(Slot slot, std::string_view key)
    {
        std::size_t const start = slot.start();
        if (slot.composedDiffers())
            return keyAt(start) == key;
        std::size_t const end = start + key.size();
        return end <= m_text.size() && (end == m_text.size() || m_text[end] == '\n')
            && (key.empty() || std::memcmp(m_text.data() + start, key.data(), key.size()) == 0);
    }

    void resize(std::size_t capacity)
    {
        SlotArray<Slot> old(capacity);
        std::swap(old, m_slots);
        for (std::size_t j = 0; j < old.size(); ++j) {
            Slot const slot = old[j];
            if (slot.packed == 0)
                continue;
            std::size_t i = home(hashOfBytes(keyAt(slot.start())));
            while (m_slots[i].packed != 0)
                i = next(i);
            m_slots[i] = slot;
        }
    }

    std::string_view keyAt(std::size_t start)
    {
        std::size_t feed = findLineFeed(m_text, start);
        std::size_t end = feed == std::string_view::npos ? m_text.size() : feed;
        return m_composed.of(m_text.substr(start, end - start), m_seenBuffer);
    }

    std::string_view m_text;
    ComposedUtf8& m_composed;
    std::string m_seenBuffer;
    SlotArray<Slot> m_slots;
    std::size_t m_used { 0 };
};

// How many different composed lines the text holds, about.
double distinctLines(std::string_view text, ComposedUtf8& composed)
{
    DistinctCount count;
    std::string buffer;
    forEachHashedLine(text, [&](HashedLine const& line) { count.add(keyOf(line, composed, buffer).hash); });
    return count.estimate();
}

} // namespace

void streamDeduplicatedLines(std::string_view text, ByteSink const& sink)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Normalizer2 const* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || !nfc) {
        sink(text);
        return;
    }
    ComposedUtf8 composed(*nfc);
    SeenUtf8Lines seen(text, distinctLines(text, composed), composed);
    StreamedBytes out(sink);
    bool first = true;
    // Lines go to the table a batch at a time, their slots asked for first: the table is as
    // large as the text and every line lands in it at random (perf of remove-duplicates over
    // 1M lines: three quarters of the time waited on those slots; 0.25 s to 0.16 s). Asking
    // for the earlier copies of the batch's lines as well gained nothing measurable.
    struct Pending {
        std::string_view line;
        LineKey key;
    };
    constexpr std::size_t batchSize = 32;
    std::array<Pending, batchSize> batch;
    std::array<std::string, batchSize> buffers;
    std::size_t pending = 0;
    auto insertBatch = [&] {
        for (std::size_t i = 0; i < pending; ++i) {
            if (!seen.insert(batch[i].line, batch[i].key))
                continue;
            if (!first)
                out.append('\n');
            out.append(batch[i].line);
            first = false;
        }
        pending = 0;
    };
    bool trailingNewline = forEachHashedLine(text, [&](HashedLine const& line) {
        LineKey key = keyOf(line, composed, buffers[pending]);
        seen.prefetch(key.hash);
        batch[pending++] = { line.line, key };
        if (pending == batchSize)
            insertBatch();
    });
    insertBatch();
    if (trailingNewline)
        out.append('\n');
    out.finish();
}

} // namespace wordloom
