// SPDX-License-Identifier: MIT
#include "welcome/WelcomeGuideRules.h"

#include <algorithm>
#include <charconv>
#include <numeric>

namespace wordloom {

namespace {

// Works out sizes, texts, button rows and the reduced-motion answer for the welcome guide from its
// arguments and a few constants. No function keeps state, so calls may come in any order. The
// functions that take a page number clamp it first, so a page outside the range acts as the
// nearest end page.
constexpr WelcomeWindowSize largestWindow { 520, 480 };
constexpr WelcomeWindowSize smallestWindow { 420, 320 };
constexpr int screenMargin = 48;

std::u16string number(int value)
{
    // The decimal text holds only ASCII characters, so widening it one char at a time gives
    // correct UTF-16.
    auto text = std::to_string(value);
    return { text.begin(), text.end() };
}

std::string_view trimmed(std::string_view text)
{
    // Quotes go as well as white space, so "false" followed by a line feed compares equal to plain
    // false. The result is a view into the argument's storage and must not outlive it.
    auto const blanks = " \t\r\n'\"";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

} // namespace

WelcomeWindowSize welcomeWindowSize(std::optional<WelcomeWindowSize> availableArea)
{
    if (!availableArea)
        return largestWindow;
    // The margin comes off first, then the lower bound, then the upper: 500 × 450 gives 452 × 402.
    // An area of 300 × 200 is raised to 420 × 320, so the window can be larger than the area.
    return {
        std::min(largestWindow.width, std::max(smallestWindow.width, availableArea->width - screenMargin)),
        std::min(largestWindow.height, std::max(smallestWindow.height, availableArea->height - screenMargin)),
    };
}

int clampedWelcomePage(int page)
{
    return std::clamp(page, 0, welcomePageCount - 1);
}

WelcomeFooterValues welcomeFooterValues(int page)
{
    page = clampedWelcomePage(page);
    bool const last = page == welcomePageCount - 1;
    return {
        .primaryTitle = last ? u"Start Using Wordloom" : u"Continue",
        // Return belongs to the sample's text field on the page that has one.
        .primaryIsDefault = page != 1,
        .showsSettings = last,
        .showsBack = page != 0,
    };
}

std::u16string welcomeStepLabel(int page)
{
    return u"Step " + number(clampedWelcomePage(page) + 1) + u" of " + number(welcomePageCount);
}

WelcomePaletteTexts welcomePaletteTexts(KeyboardShortcutChord paletteShortcut, bool registrationFailed)
{
    if (registrationFailed) {
        return {
            u"Palette shortcut unavailable",
            u"The floating palette shortcut could not be registered. Open it from the Wordloom menu, or "
            u"choose another shortcut in Settings.",
            u"Open the floating palette from the Wordloom menu to format clipboard text. To change a "
            u"selection in place, use an in-place transform.",
        };
    }
    auto shortcut = paletteShortcut.displayString();
    return {
        shortcut,
        u"Opens the floating palette near your pointer so you can format clipboard text.",
        u"Press " + shortcut
            + u" to format clipboard text. To change a selection in place, use an in-place transform.",
    };
}

std::vector<std::size_t> kindButtonRows(std::span<int const> naturalWidths, int spacing, int availableWidth)
{
    // Must come before the gap count, where size() - 1 would wrap around for an empty span.
    if (naturalWidths.empty())
        return {};
    auto const gaps = static_cast<int>(naturalWidths.size() - 1) * spacing;
    auto const oneRow = std::accumulate(naturalWidths.begin(), naturalWidths.end(), 0) + gaps;
    // Three buttons or fewer stay in one row even when too wide; the split below would otherwise
    // give an empty second row, or wrap around in size() - 3.
    if (oneRow <= availableWidth || naturalWidths.size() <= 3)
        return { naturalWidths.size() };
    return { 3, naturalWidths.size() - 3 };
}

bool reduceMotionRequested(DesktopMotionSettings const& settings)
{
    // Only "1" and "0" settle the matter here; another value, such as "yes", falls through to the
    // desktop settings.
    if (settings.reduceMotionVariable) {
        auto value = trimmed(*settings.reduceMotionVariable);
        if (value == "1")
            return true;
        if (value == "0")
            return false;
    }
    if (settings.gnomeEnableAnimations && trimmed(*settings.gnomeEnableAnimations) == "false")
        return true;
    if (settings.kdeAnimationDurationFactor) {
        auto value = trimmed(*settings.kdeAnimationDurationFactor);
        double factor = 1;
        auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), factor);
        // The whole trimmed value must parse as a number: "fast" is ignored, while "0" asks for
        // reduced motion and "0.5" does not.
        if (error == std::errc() && end == value.data() + value.size() && factor <= 0)
            return true;
    }
    return false;
}

} // namespace wordloom
