// SPDX-License-Identifier: MIT
// Sort Lines and Remove Duplicates: the tools that reorder or drop whole lines by their text.
#include "clipboard/LineTools.h"

#include "clipboard/LineScan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <memory>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace wordloom {

using namespace lines;

// ---- Sort

namespace {

// Lines are sorted by their collation keys, made once each, instead of by comparing the lines
// with the collator again and again; the keys live in one shared buffer.
struct SortEntry {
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
                entries[i] = { used, static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(i) };
                used += static_cast<std::size_t>(length);
                break;
            }
            keys.resize(std::max(keys.size() * 2, used + static_cast<std::size_t>(length)));
        }
    }
    // Ties fall back to the line's position, which makes the order stable.
    std::sort(entries.begin(), entries.end(), [&keys](SortEntry const& a, SortEntry const& b) {
        int order = std::memcmp(
            keys.data() + a.keyOffset, keys.data() + b.keyOffset, std::min(a.keyLength, b.keyLength));
        if (order != 0)
            return order < 0;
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

} // namespace wordloom
