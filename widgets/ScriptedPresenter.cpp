// SPDX-License-Identifier: MIT
#include "widgets/ScriptedPresenter.h"

#include <algorithm>

namespace wordloom {

// Answers prompts from a queue filled beforehand and keeps a record of what would have been shown.
// A prompt is recorded first and then takes the front answer, so it appears in the record even
// when no answer is left. The answer is removed whatever its type: one that does not fit the
// prompt, Cancel included, reads as cancelled and is not kept for the next prompt.
template<typename T> std::optional<T> ScriptedPresenter::take()
{
    if (m_answers.empty())
        return std::nullopt;
    auto answer = std::move(m_answers.front());
    m_answers.pop_front();
    if (auto* value = std::get_if<T>(&answer))
        return std::move(*value);
    return std::nullopt;
}

std::vector<std::u16string> ScriptedPresenter::alerts() const
{
    std::vector<std::u16string> messages;
    for (auto const& shown : m_shown) {
        if (shown.kind == Kind::alert)
            messages.push_back(shown.message);
    }
    return messages;
}

void ScriptedPresenter::showAlert(std::u16string_view message)
{
    // An alert has nothing to answer, so the queue stays as it is.
    m_shown.push_back({ Kind::alert, u"Wordloom", std::u16string(message), {}, {}, 0, false });
}

std::optional<std::u16string> ScriptedPresenter::promptForText(
    std::u16string_view title, std::u16string_view message, std::u16string_view placeholder)
{
    m_shown.push_back({ Kind::textPrompt, std::u16string(title), std::u16string(message),
        std::u16string(placeholder), {}, 0, false });
    return take<std::u16string>();
}

std::optional<std::size_t> ScriptedPresenter::promptForChoice(std::u16string_view title,
    std::u16string_view message, std::vector<std::u16string> const& options, std::size_t defaultIndex)
{
    // Returns before recording, so a prompt without options leaves no trace and uses up no answer.
    if (options.empty())
        return std::nullopt;
    m_shown.push_back({ Kind::choicePrompt, std::u16string(title), std::u16string(message), {}, options,
        defaultIndex, false });
    auto index = take<std::size_t>();
    // With three options an answer of 3 is out of range and reads as cancelled, though it has
    // already left the queue.
    if (index && *index >= options.size())
        return std::nullopt;
    return index;
}

std::optional<FindReplaceRequest> ScriptedPresenter::showFindReplaceDialog(bool replaceEnabled)
{
    m_shown.push_back({ Kind::findReplaceDialog, u"Find & Replace Clipboard",
        u"Replace every matching occurrence in the clipboard text.", {}, {}, 0, replaceEnabled });
    return take<FindReplaceRequest>();
}

} // namespace wordloom
