// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wordloom {

// A 128-bit identifier in the canonical 8-4-4-4-12 hexadecimal form.
class Uuid {
public:
    // A fresh random (version 4) identifier.
    static Uuid random();
    // Accepts the canonical form in either letter case, nothing else.
    static std::optional<Uuid> parse(std::string_view text);

    // Upper-case canonical form, as it is stored.
    std::string toString() const;

    bool operator==(Uuid const&) const = default;

private:
    std::array<std::uint8_t, 16> m_bytes {};
};

} // namespace wordloom
