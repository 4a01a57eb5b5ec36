// SPDX-License-Identifier: MIT
#include "platform/PlatformServices.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <map>

namespace wordloom {
namespace {

// Pins down how the program picks its platform services: which backend goes with a Qt platform
// name, how a forced name overrides that, when a start should use xcb, and when a display may be
// reachable at all. The environment questions run over tables of EnvironmentCase rows, which
// environmentOf turns into the PlatformEnvironment the functions ask, so the process's real
// variables play no part. The last test loads the null backend and checks that its services exist
// and refuse politely.
TEST(PlatformServices, OnlyTheXcbPlatformHasABackendOfOurs)
{
    EXPECT_EQ(displayBackendFor(u"xcb"), DisplayBackend::x11);
    for (auto name : { u"wayland", u"offscreen", u"minimal", u"eglfs", u"" })
        EXPECT_EQ(displayBackendFor(name), DisplayBackend::none);
}

TEST(PlatformServices, TheVariableForcesABackendByName)
{
    // `forced` is the variable's value, nullopt when unset. Names match by exact case: "X11" on
    // offscreen falls back to the platform and gives none, where "x11" gives x11. An empty value
    // counts as unset.
    struct Case {
        std::optional<std::string> forced;
        char16_t const* qtPlatform;
        DisplayBackend backend;
    } const cases[] = {
        { std::nullopt, u"xcb", DisplayBackend::x11 },
        { "", u"xcb", DisplayBackend::x11 },
        { "none", u"xcb", DisplayBackend::none },
        { "x11", u"offscreen", DisplayBackend::x11 },
        // An unknown name is reported and the platform decides.
        { "X11", u"offscreen", DisplayBackend::none },
        { "wayland-ish", u"xcb", DisplayBackend::x11 },
    };
    for (auto const& c : cases)
        EXPECT_EQ(chosenDisplayBackend(c.forced, c.qtPlatform), c.backend) << c.forced.value_or("(unset)");
    // Each listed name must lead back to its own backend, so a name added to the list is tested
    // without a new row.
    for (auto const& named : namedBackends())
        EXPECT_EQ(displayBackendNamed(named.name), named.backend) << named.name;
}

// Variables and arguments as a start of the program would see them, and the answer expected.
struct EnvironmentCase {
    char const* name;
    std::map<std::string, std::string> variables;
    std::vector<std::string> arguments;
    bool expected;
};

// The lambda keeps a reference to the case, so the case must outlive the returned environment. The
// rows of the tables below do.
PlatformEnvironment environmentOf(EnvironmentCase const& c)
{
    return {
        .variable = [&c](char const* name) -> std::optional<std::string> {
            // An absent variable gives nullopt, an empty one an empty string; the rows with an
            // empty DISPLAY need the difference.
            auto it = c.variables.find(name);
            return it == c.variables.end() ? std::nullopt : std::optional(it->second);
        },
        .arguments = c.arguments,
    };
}

TEST(PlatformServices, StartsOnXcbOnlyUnderXWaylandWhenTheUserChoseNothing)
{
    // True takes a Wayland session, seen by WAYLAND_DISPLAY or by the session type, together with
    // a DISPLAY that is not empty, and no platform chosen by variable or by either form of the
    // argument.
    EnvironmentCase const cases[] = {
        { "wayland session with XWayland", { { "WAYLAND_DISPLAY", "wayland-0" }, { "DISPLAY", ":0" } }, {},
            true },
        { "session type only", { { "XDG_SESSION_TYPE", "wayland" }, { "DISPLAY", ":1" } }, {}, true },
        { "no XWayland", { { "WAYLAND_DISPLAY", "wayland-0" } }, {}, false },
        { "empty DISPLAY", { { "WAYLAND_DISPLAY", "wayland-0" }, { "DISPLAY", "" } }, {}, false },
        { "plain X11 session", { { "XDG_SESSION_TYPE", "x11" }, { "DISPLAY", ":0" } }, {}, false },
        { "user chose by variable",
            { { "WAYLAND_DISPLAY", "wayland-0" }, { "DISPLAY", ":0" }, { "QT_QPA_PLATFORM", "wayland" } }, {},
            false },
        { "user chose by argument", { { "WAYLAND_DISPLAY", "wayland-0" }, { "DISPLAY", ":0" } },
            { "-platform", "wayland" }, false },
        { "user chose by joined argument", { { "WAYLAND_DISPLAY", "wayland-0" }, { "DISPLAY", ":0" } },
            { "--platform=offscreen" }, false },
        { "other arguments", { { "WAYLAND_DISPLAY", "wayland-0" }, { "DISPLAY", ":0" } },
            { "--action", "palette" }, true },
    };
    for (auto const& c : cases)
        EXPECT_EQ(shouldStartOnXcb(environmentOf(c)), c.expected) << c.name;
}

TEST(PlatformServices, ADisplayIsWithinReachWhenAnyServerOrAChosenPlatformIsNamed)
{
    // A session type of wayland is enough without a socket name, while tty is not. A chosen
    // platform counts even when no server is named.
    EnvironmentCase const cases[] = {
        { "console", {}, {}, false },
        { "empty variables", { { "DISPLAY", "" }, { "WAYLAND_DISPLAY", "" } }, {}, false },
        { "X11", { { "DISPLAY", ":0" } }, {}, true },
        { "Wayland", { { "WAYLAND_DISPLAY", "wayland-1" } }, {}, true },
        { "Wayland session, default socket", { { "XDG_SESSION_TYPE", "wayland" } }, {}, true },
        { "tty session", { { "XDG_SESSION_TYPE", "tty" } }, {}, false },
        { "platform by variable", { { "QT_QPA_PLATFORM", "offscreen" } }, {}, true },
        { "platform by argument", {}, { "-platform", "offscreen" }, true },
    };
    for (auto const& c : cases)
        EXPECT_EQ(mayReachDisplay(environmentOf(c)), c.expected) << c.name;
}

TEST(PlatformServices, NullBackendsAnswerNotAvailable)
{
    auto services = loadPlatformServices(DisplayBackend::none);
    // Ends the test on a missing service, because the lines below dereference them unchecked.
    ASSERT_TRUE(services.pasteboard && services.keystrokes && services.userDefaults && services.loginItems
        && services.settingsPanes && services.focusedSelection && services.windows && services.screenGrabber
        && services.textRecognizer && services.hotKeys);
    auto& pasteboard = *services.pasteboard;
    EXPECT_FALSE(pasteboard.setString(u"text", PasteboardType::string));
    EXPECT_TRUE(pasteboard.types().empty());
    EXPECT_FALSE(pasteboard.stringForType(PasteboardType::string).has_value());
    // Starts empty, so a callback that never ran differs from one that reported false. It has to
    // run before postPasteKeystroke returns, as the next line reads the result.
    std::optional<bool> posted;
    services.keystrokes->postPasteKeystroke([&](bool result) { posted = result; });
    EXPECT_EQ(posted, false);
    EXPECT_FALSE(services.focusedSelection->selectedText().has_value());
    EXPECT_EQ(services.windows->activeWindow(), 0u);
    EXPECT_FALSE(services.windows->isCompositing());
    EXPECT_FALSE(services.screenGrabber->canGrabScreens());
    EXPECT_TRUE(services.screenGrabber->grabAllScreens(false).empty());
    EXPECT_FALSE(services.hotKeys->installHandler([](HotKeyIdentity) { return true; }));
    EXPECT_FALSE(services.hotKeys->registerHotKey(17, 0x300, { fourCharacterCode("WLTC"), 2 }).has_value());
    ASSERT_TRUE(services.display && services.keyboardMap && services.urls);
    EXPECT_FALSE(services.display->hasCompositor());
    // The null keyboard map still gives a key code, unlike the services above, which have nothing
    // to offer.
    EXPECT_EQ(services.keyboardMap->mappedKey(0, 0x74).keyCode, 17u);
}

} // namespace
} // namespace wordloom
