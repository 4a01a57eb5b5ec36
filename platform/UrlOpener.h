// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace wordloom {

// Hands an address (https:, mailto:) to the desktop's handler for it.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // False when no handler could be started for it; returns without waiting for the handler.
    virtual bool openUrl(std::string_view url) = 0;
};

} // namespace wordloom
