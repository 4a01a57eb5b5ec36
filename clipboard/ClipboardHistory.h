// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Pasteboard.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wordloom {

// The one earlier clipboard text that Restore Previous Clipboard puts back. It lives in
// memory only: every launch starts with nothing to restore.
class ClipboardHistory {
public:
    using CanRestoreObserver = std::function<void(bool canRestore)>;

    explicit ClipboardHistory(Pasteboard& pasteboard)
        : m_pasteboard(pasteboard)
    {
    }

    // Remembers the clipboard's plain-text string; rich representations are not consulted, and a
    // clipboard without one keeps the earlier saved text.
    void saveCurrentClipboard();
    // Remembers this text, which the command about to rewrite the clipboard read from its
    // plain-text string; answers what was saved before, for revert().
    std::optional<std::u16string> save(std::u16string text);
    // Puts back what was saved before a save whose rewrite did not happen after all.
    void revert(std::optional<std::u16string> earlier);
    // Forgets the saved text, as the restore does once it has read it.
    void clear();

    bool canRestore() const { return m_savedText.has_value(); }
    std::optional<std::u16string> const& savedText() const { return m_savedText; }

    // Told after every assignment of canRestore, whether or not its value changed.
    void addCanRestoreObserver(CanRestoreObserver observer);

private:
    void assignSavedText(std::optional<std::u16string> text);

    Pasteboard& m_pasteboard;
    std::optional<std::u16string> m_savedText;
    std::vector<CanRestoreObserver> m_observers;
};

} // namespace wordloom
