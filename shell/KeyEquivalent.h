// SPDX-License-Identifier: MIT
#pragma once

#include "settings/KeyboardShortcut.h"

#include <QString>

#include <cstdint>

namespace wordloom {

// A menu item's key equivalent: the key's character (lower case, as it is typed) and the
// modifiers it is drawn with. An empty key shows nothing, whatever the modifiers.
struct KeyEquivalent {
    QString key;
    std::uint32_t carbonModifiers { 0 };

    static KeyEquivalent fromChord(KeyboardShortcutChord const& chord);
    // The text after the tab in the item's title: the modifiers as set, then the key in capitals.
    QString displayText() const;

    bool operator==(KeyEquivalent const&) const = default;
};

} // namespace wordloom
