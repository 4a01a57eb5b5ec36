// SPDX-License-Identifier: MIT
#pragma once

#include "widgets/Presenter.h"

#include <deque>
#include <variant>

namespace wordloom {

// A presenter for tests: each prompt takes the next scripted answer (a prompt with no answer
// left is cancelled), and everything shown is recorded in order.
class ScriptedPresenter final : public Presenter {
public:
    struct Cancel {
        bool operator==(Cancel const&) const = default;
    };
    using Answer = std::variant<Cancel, std::u16string, std::size_t, FindReplaceRequest>;

    enum class Kind { alert, textPrompt, choicePrompt, findReplaceDialog };
    struct Shown {
        Kind kind;
        std::u16string title;
        std::u16string message;
        std::u16string placeholder;
        std::vector<std::u16string> options;
        std::size_t defaultIndex { 0 };
        bool replaceEnabled { false };
    };

    void answerNext(Answer answer) { m_answers.push_back(std::move(answer)); }
    std::vector<Shown> const& shown() const { return m_shown; }
    std::size_t unusedAnswers() const { return m_answers.size(); }
    // The alert messages, in the order shown.
    std::vector<std::u16string> alerts() const;
    void forget() { m_shown.clear(); }

    void showAlert(std::u16string_view message) override;
    std::optional<std::u16string> promptForText(
        std::u16string_view title, std::u16string_view message, std::u16string_view placeholder) override;
    std::optional<std::size_t> promptForChoice(std::u16string_view title, std::u16string_view message,
        std::vector<std::u16string> const& options, std::size_t defaultIndex) override;
    std::optional<FindReplaceRequest> showFindReplaceDialog(bool replaceEnabled) override;

private:
    template<typename T> std::optional<T> take();

    std::deque<Answer> m_answers;
    std::vector<Shown> m_shown;
};

} // namespace wordloom
