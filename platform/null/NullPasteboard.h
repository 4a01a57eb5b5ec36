// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Pasteboard.h"

namespace wordloom {

// The clipboard of a session we cannot reach: always empty, and every write refused, so each
// command reports "no text" instead of writing into nowhere.
class NullPasteboard final : public Pasteboard {
public:
    std::vector<std::string> types() override { return {}; }
    std::optional<std::u16string> stringForType(std::string_view) override { return std::nullopt; }
    std::optional<std::string> dataForType(std::string_view) override { return std::nullopt; }
    void clearContents() override { }
    bool setString(std::u16string_view, std::string_view) override { return false; }
    long changeCount() override { return 0; }
};

} // namespace wordloom
