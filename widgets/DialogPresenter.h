// SPDX-License-Identifier: MIT
#pragma once

#include "widgets/Presenter.h"

namespace wordloom {

// The presenter the running program uses: real modal dialogs.
class DialogPresenter final : public Presenter {
public:
    void showAlert(std::u16string_view message) override;
    std::optional<std::u16string> promptForText(
        std::u16string_view title, std::u16string_view message, std::u16string_view placeholder) override;
    // A default index past the end selects the last option: with three options, 7 becomes 2.
    std::optional<std::size_t> promptForChoice(std::u16string_view title, std::u16string_view message,
        std::vector<std::u16string> const& options, std::size_t defaultIndex) override;
    // With `replaceEnabled` false the dialog still opens, but its confirming button is disabled.
    std::optional<FindReplaceRequest> showFindReplaceDialog(bool replaceEnabled) override;
};

} // namespace wordloom
