// SPDX-License-Identifier: MIT
#pragma once

#include "settings/KeyboardShortcut.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wordloom {

// The rules of the welcome guide that need no window: sizes, texts chosen from state, and the
// arrangement of the sample's buttons.

inline constexpr int welcomePageCount = 4;
inline constexpr std::u16string_view welcomeSampleText = u"welcome to acme llc and the mac app store";
inline constexpr std::u16string_view welcomePaletteSource = u"WELCOME TO ACME LLC";

struct WelcomeWindowSize {
    int width { 0 };
    int height { 0 };
    bool operator==(WelcomeWindowSize const&) const = default;
};

// From the available area of the primary screen; 520 × 480 when there is no screen.
WelcomeWindowSize welcomeWindowSize(std::optional<WelcomeWindowSize> availableArea);

// What the footer shows on a page (0…3).
struct WelcomeFooterValues {
    std::u16string primaryTitle;
    bool primaryIsDefault { true };
    bool showsSettings { false };
    bool showsBack { true };
    bool operator==(WelcomeFooterValues const&) const = default;
};
WelcomeFooterValues welcomeFooterValues(int page);

int clampedWelcomePage(int page);

// "Step 2 of 4": the accessibility name of the page dots.
std::u16string welcomeStepLabel(int page);

// Page 2's heading and message and page 3's palette row, from the palette shortcut's state.
struct WelcomePaletteTexts {
    std::u16string heading;
    std::u16string message;
    std::u16string readyMessage;
    bool operator==(WelcomePaletteTexts const&) const = default;
};
WelcomePaletteTexts welcomePaletteTexts(KeyboardShortcutChord paletteShortcut, bool registrationFailed);

// How many of the kind buttons go in each row: all in one row when they fit the width,
// otherwise the first three and then the rest.
std::vector<std::size_t> kindButtonRows(std::span<int const> naturalWidths, int spacing, int availableWidth);

// Whether the desktop asks for reduced motion. The variable WORDLOOM_REDUCE_MOTION decides
// when it is "1" or "0"; otherwise the desktop's own switches, where they could be read.
struct DesktopMotionSettings {
    std::optional<std::string> reduceMotionVariable;
    // GNOME's org.gnome.desktop.interface enable-animations, as gsettings prints it.
    std::optional<std::string> gnomeEnableAnimations;
    // KDE's AnimationDurationFactor from the [KDE] group of kdeglobals.
    std::optional<std::string> kdeAnimationDurationFactor;
};
bool reduceMotionRequested(DesktopMotionSettings const& settings);

} // namespace wordloom
