// SPDX-License-Identifier: MIT
#pragma once

#include "platform/UserDefaults.h"

#include <map>

namespace wordloom {

// A user-defaults store in memory for tests; it can be told to fail writes as a full disk
// would, which still keeps the value for this process.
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
        m_values.insert_or_assign(std::string(key), std::move(value));
        return !m_refuseWrites;
    }
    void setRefuseWrites(bool refuse) { m_refuseWrites = refuse; }

private:
    std::map<std::string, DefaultsValue, std::less<>> m_values;
    bool m_refuseWrites { false };
};

} // namespace wordloom
