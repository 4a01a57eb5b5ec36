// SPDX-License-Identifier: MIT
#pragma once

#include "widgets/FindReplaceRequest.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wordloom {

// Every alert and prompt the commands show goes through here, so a test can answer them.
// Each call is modal: it returns once the user has answered.
class Presenter {
public:
    virtual ~Presenter() = default;

    // The warning alert titled "Wordloom" with one sentence and a single button.
    virtual void showAlert(std::u16string_view message) = 0;
    // The entered text, possibly empty, or nothing when cancelled.
    virtual std::optional<std::u16string> promptForText(
        std::u16string_view title, std::u16string_view message, std::u16string_view placeholder)
        = 0;
    // An index into options, or nothing when cancelled; no options shows nothing.
    virtual std::optional<std::size_t> promptForChoice(std::u16string_view title, std::u16string_view message,
        std::vector<std::u16string> const& options, std::size_t defaultIndex)
        = 0;
    virtual std::optional<FindReplaceRequest> showFindReplaceDialog(bool replaceEnabled) = 0;
};

} // namespace wordloom
