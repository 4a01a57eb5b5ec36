// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace wordloom {

// Opaque bytes, kept apart from strings so a reader never mistakes one for the other.
struct DefaultsData {
    std::string bytes;
    bool operator==(DefaultsData const&) const = default;
};

// The kinds of value the store keeps apart. Strings are UTF-8.
using DefaultsValue = std::variant<bool, double, std::string, std::vector<std::string>, DefaultsData>;

// The per-user store of everything kept between launches. A value written is returned by the
// next read in the same process; reading a key of another kind gives the absent result.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    virtual std::optional<DefaultsValue> objectForKey(std::string_view key) const = 0;
    // Written through at once. False when it could not reach the disk: it is still what this
    // process reads back, and the store tries again with the next write.
    virtual bool setObject(DefaultsValue value, std::string_view key) = 0;

    bool boolForKey(std::string_view key) const
    {
        auto value = objectForKey(key);
        auto const* flag = value ? std::get_if<bool>(&*value) : nullptr;
        return flag && *flag;
    }
    std::optional<DefaultsData> dataForKey(std::string_view key) const { return get<DefaultsData>(key); }
    std::optional<std::vector<std::string>> stringArrayForKey(std::string_view key) const
    {
        return get<std::vector<std::string>>(key);
    }
    bool setBool(bool value, std::string_view key) { return setObject(value, key); }

private:
    template<typename T> std::optional<T> get(std::string_view key) const
    {
        auto value = objectForKey(key);
        if (!value)
            return std::nullopt;
        if (auto const* typed = std::get_if<T>(&*value))
            return *typed;
        return std::nullopt;
    }
};

} // namespace wordloom
