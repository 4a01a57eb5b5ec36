// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>

namespace wordloom::fast {

// A per-code-unit table over the BMP filled 256 entries at a time on first use, so a text
// pays only for the scripts it contains and a short text does not wait for 65536 look-ups.
template<typename Value> class LazyBmpTable {
public:
    explicit LazyBmpTable(std::function<Value(char16_t)> compute)
        : m_compute(std::move(compute))
    {
    }

    Value operator[](char16_t unit) const
    {
        std::size_t block = unit >> 8;
        if (!m_ready[block].load(std::memory_order_acquire))
            fill(block);
        return m_values[unit];
    }

private:
    void fill(std::size_t block) const
    {
        std::call_once(m_filling[block], [&] {
            for (std::size_t low = 0; low < 256; ++low) {
                auto unit = static_cast<char16_t>(block << 8 | low);
                m_values[unit] = m_compute(unit);
            }
            m_ready[block].store(true, std::memory_order_release);
        });
    }

    std::function<Value(char16_t)> m_compute;
    mutable std::array<Value, 0x10000> m_values {};
    mutable std::array<std::once_flag, 256> m_filling;
    mutable std::array<std::atomic<bool>, 256> m_ready {};
};

} // namespace wordloom::fast
