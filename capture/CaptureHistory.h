// SPDX-License-Identifier: MIT
#pragma once

#include "capture/Uuid.h"
#include "platform/UserDefaults.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wordloom {

struct CaptureHistoryItem {
    Uuid id;
    std::u16string text;
    // Seconds since 2001-01-01 00:00:00 UTC, the reference date of the stored form.
    double capturedAt { 0 };

    bool operator==(CaptureHistoryItem const&) const = default;
};

// The texts of the latest screen captures, newest first, kept in the user defaults so the
// menu can offer them again after a restart.
class CaptureHistory {
public:
    static constexpr std::size_t maximumItems = 10;
    static constexpr std::string_view defaultsKey = "captureHistory.items";

    using Clock = std::function<double()>;

    // Loads at once; later changes to the stored value by others are not noticed.
    explicit CaptureHistory(UserDefaults& defaults, Clock clock = referenceDateNow);

    std::vector<CaptureHistoryItem> const& items() const { return m_items; }
    void add(std::u16string_view text);
    std::optional<std::u16string> text(Uuid const& id) const;
    void clear();

    // Called after every change of items().
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

    static std::u16string menuTitle(std::u16string_view text, std::size_t maxLength);

    // The stored form: compact UTF-8 JSON, newest first.
    static std::optional<std::string> encode(std::vector<CaptureHistoryItem> const& items);
    static std::optional<std::vector<CaptureHistoryItem>> decode(std::string_view json);

    static double referenceDateNow();

private:
    void load();
    void save();
    void announce();

    std::vector<CaptureHistoryItem> m_items;
    UserDefaults& m_defaults;
    Clock m_clock;
    std::function<void()> m_onChange;
};

} // namespace wordloom
