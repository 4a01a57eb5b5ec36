// SPDX-License-Identifier: MIT
#pragma once

#include "platform/FocusedSelection.h"

namespace wordloom {

// No selection can be read, so an in-place transform declines.
class NullFocusedSelection final : public FocusedSelection {
public:
    std::optional<std::u16string> selectedText() override { return std::nullopt; }
};

} // namespace wordloom
