// SPDX-License-Identifier: MIT
#pragma once

#include "platform/UserDefaults.h"

#include <map>

namespace wordloom {

// A user-defaults store in memory for tests; it can be told to refuse writes.
class MemoryUserDefaults final : public UserDefaults {
public:
    std::optional<DefaultsValue> objectForKey(std::string_view key) const override
    {
        auto it = m_values.find(key);
        if (it == m_values.end())
            return std::nullopt;
        return it->second;
    }
    bool setObject(DefaultsValue value, std::string_view key) override
    {
        if (m_refuseWrites)
            return false;
        m_values.insert_or_assign(std::string(key), std::move(value));
        return true;
    }
    void setRefuseWrites(bool refuse) { m_refuseWrites = refuse; }

private:
    std::map<std::string, DefaultsValue, std::less<>> m_values;
    bool m_refuseWrites { false };
};

} // namespace wordloom
