// SPDX-License-Identifier: MIT
#include "clipboard/ClipboardHistory.h"

namespace wordloom {

void ClipboardHistory::saveCurrentClipboard()
{
    auto text = m_pasteboard.stringForType(PasteboardType::string);
    if (!text)
        return;
    // Reached only with a text in hand: the early return above neither changes the saved text nor
    // tells the observers.
    assignSavedText(std::move(text));
}

std::optional<std::u16string> ClipboardHistory::save(std::u16string text)
{
    // Taken out first because the assignment below overwrites the member.
    auto earlier = std::move(m_savedText);
    assignSavedText(std::move(text));
    return earlier;
}

void ClipboardHistory::revert(std::optional<std::u16string> earlier)
{
    // With nothing saved earlier, this turns canRestore() back to false.
    assignSavedText(std::move(earlier));
}

void ClipboardHistory::clear()
{
    assignSavedText(std::nullopt);
}

void ClipboardHistory::addCanRestoreObserver(CanRestoreObserver observer)
{
    // A new observer is not called here; it hears of the next assignment.
    m_observers.push_back(std::move(observer));
}

void ClipboardHistory::assignSavedText(std::optional<std::u16string> text)
{
    // Text and flag change together, so an observer never sees one without the other.
    m_savedText = std::move(text);
    for (auto const& observer : m_observers)
        observer(canRestore());
}

} // namespace wordloom
