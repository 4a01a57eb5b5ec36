// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace wordloom {

// GNOME's custom keyboard shortcuts (its settings daemon runs their commands), written with
// gsettings: where GNOME keeps the keys for itself, they stand in for our hot keys.
struct GnomeCustomShortcut {
    // The last part of its settings path, unique to Wordloom: "wordloom-title-case".
    std::string id;
    std::string name;
    std::string command;
    // "<Shift><Super>t"
    std::string binding;

    bool operator==(GnomeCustomShortcut const&) const = default;
};

class GnomeCustomShortcuts {
public:
    // Adds these, or rewrites them where they exist, keeping every other custom shortcut.
    // False when gsettings is missing or refused a write.
    static bool write(std::vector<GnomeCustomShortcut> const& shortcuts);
    // Whether GNOME's list holds a custom shortcut of that id.
    static bool holds(std::string const& id);
};

} // namespace wordloom
