// SPDX-License-Identifier: MIT
// Remove Duplicates: the first line of each set of lines equal under canonical equivalence.
#include "clipboard/LineTools.h"

#include "clipboard/LineScan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <new>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace wordloom {

using namespace lines;

namespace {

// Below U+0300 nothing composes with what precedes it and nothing decomposes.
bool isTriviallyNormalized(std::u16string_view line)
{
    return std::all_of(line.begin(), line.end(), [](char16_t c) { return c < 0x300; });
}

std::uint64_t hashOfBytes(std::string_view key)
{
    constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ULL;
    std::uint64_t hash = 0x243F6A8885A308D3ULL ^ key.size();
    auto const* bytes = reinterpret_cast<unsigned char const*>(key.data());
    std::size_t remaining = key.size();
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

// Lines already seen, by where they start in the text and nothing else: four bytes a slot.
// Against slots of eight bytes that also kept part of the hash (/usr/bin/time, the inputs of
// cli/bench/peers.sh): 1M lines (14 MB) peak memory 35 to 26.5 MB (2.5 to 1.95 times the
// input) and 0.06 to 0.05 s; 8M lines (111 MB) 245 to 179 MB and 0.84 to 0.62 s, the smaller
// table missing the cache less than the skipped key comparisons cost. A line met again matches
// its first occurrence byte for byte unless one of them is not composed; only then is the
// line's composed form made again.
class SeenUtf8Lines {
public:
    SeenUtf8Lines(std::string_view text, std::size_t lineCount, ComposedUtf8& composed)
        : m_text(text)
        , m_composed(composed)
    {
        std::size_t capacity = 16;
        while (capacity < lineCount * 2)
            capacity *= 2;
        m_slots.assign(capacity, 0);
        m_mask = capacity - 1;
    }

    // Asked for ahead of time, the slot of a key is at hand when the key is offered.
    void prefetch(std::uint64_t hash) const { __builtin_prefetch(&m_slots[hash & m_mask]); }

    // True the first time a composed form is offered.
    bool insert(std::size_t start, std::string_view key, std::uint64_t hash)
    {
        for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            std::uint32_t& slot = m_slots[i];
            if (slot == 0) {
                slot = static_cast<std::uint32_t>(start + 1);
                return true;
            }
            if (sameKey(slot - 1, key))
                return false;
        }
    }

private:
    // The key is composed, so a line that is the key byte for byte is composed too.
    bool sameKey(std::size_t start, std::string_view key)
    {
        std::string_view rest = m_text.substr(start);
        if (rest.size() >= key.size() && std::memcmp(rest.data(), key.data(), key.size()) == 0
            && (rest.size() == key.size() || rest[key.size()] == '\n'))
            return true;
        return keyAt(start) == key;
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
    // Where each line seen starts, plus one; 0 for a free slot.
    std::vector<std::uint32_t> m_slots;
    std::size_t m_mask { 0 };
};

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
    SeenUtf8Lines seen(
        text, static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1, composed);
    StreamedBytes out(sink);
    bool first = true;
    // Lines go to the table a batch at a time, their slots asked for first: the table is as
    // large as the text and every line lands in it at random (perf of remove-duplicates over
    // 1M lines: three quarters of the time waited on those slots; 0.25 s to 0.16 s).
    struct Pending {
        std::string_view line;
        std::string_view key;
        std::uint64_t hash;
    };
    constexpr std::size_t batchSize = 32;
    std::array<Pending, batchSize> batch;
    std::array<std::string, batchSize> buffers;
    std::size_t pending = 0;
    auto insertBatch = [&] {
        for (std::size_t i = 0; i < pending; ++i) {
            auto start = static_cast<std::size_t>(batch[i].line.data() - text.data());
            if (!seen.insert(start, batch[i].key, batch[i].hash))
                continue;
            if (!first)
                out.append('\n');
            out.append(batch[i].line);
            first = false;
        }
        pending = 0;
    };
    bool trailingNewline = forEachLine(text, [&](std::size_t, std::string_view line) {
        std::string_view key = composed.of(line, buffers[pending]);
        std::uint64_t hash = hashOfBytes(key);
        seen.prefetch(hash);
        batch[pending++] = { line, key, hash };
        if (pending == batchSize)
            insertBatch();
    });
    insertBatch();
    if (trailingNewline)
        out.append('\n');
    out.finish();
}

} // namespace wordloom
