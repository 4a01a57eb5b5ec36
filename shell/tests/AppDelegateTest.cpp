// SPDX-License-Identifier: MIT
#include "shell/AppDelegate.h"

#include "clipboard/ui/ClipboardMonitor.h"
#include "settings/ProtectedTermsStore.h"
#include "shell/MenuBarController.h"
#include "widgets/ScriptedPresenter.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace wordloom {
namespace {

// Start-up and termination run their steps in a fixed order, each seeing what the earlier
// steps set up; the welcome guide waits until start-up has returned.
TEST(AppDelegate, StartsAndStopsInOrder)
{
    // The delegate is built only after both variables point into the temporary directory, so paths
    // derived from them stay out of the real home. The directory is declared first and therefore
    // outlives the delegate.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    AppDelegate delegate(std::make_unique<ScriptedPresenter>());
    std::vector<std::string> steps;
    auto& menuBar = delegate.menuBarController();
    auto& monitor = delegate.clipboardMonitor();
    ProtectedTermsStore* handedStore = nullptr;
    delegate.setLaunchHooks({
        .handTermsToPalette =
            [&](ProtectedTermsStore& store) {
                handedStore = &store;
                // The hooks record state as well as order: a step that runs at the wrong moment
                // pushes a different string, so one comparison of the list catches both mistakes.
                // Here the status item must exist while polling has not begun; the hot keys hook
                // then expects polling to be on.
                steps.push_back(
                    menuBar.hasStatusItem() && !monitor.isPolling() ? "palette" : "palette too early");
            },
        .registerHotKeys = [&] { steps.push_back(monitor.isPolling() ? "hot keys" : "hot keys too early"); },
        .reregisterHotKeys = {},
        .installServicesProvider = [&](ProtectedTermsStore&) { steps.push_back("services"); },
        .presentWelcomeGuideIfNeeded = [&](ProtectedTermsStore&) { steps.push_back("welcome"); },
        .unregisterHotKeys = [&] { steps.push_back("unregister hot keys"); },
        .cancelActiveCapture = [&] { steps.push_back("cancel capture"); },
        .closePalette
        = [&] { steps.push_back(monitor.isPolling() ? "close palette" : "close palette too late"); },
        .settingsWindow = {},
    });

    EXPECT_FALSE(menuBar.hasStatusItem());
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(steps, (std::vector<std::string> { "palette", "hot keys", "services" }));
    // Compares addresses: the hook must get the delegate's own store, not a copy.
    EXPECT_EQ(handedStore, &delegate.termsStore());
    // Runs the event loop, without which the deferred welcome step could not arrive.
    QTest::qWait(50);
    EXPECT_EQ(steps.back(), "welcome");

    steps.clear();
    delegate.applicationWillTerminate();
    EXPECT_EQ(steps, (std::vector<std::string> { "unregister hot keys", "cancel capture", "close palette" }));
    // Polling was still on in the closePalette hook, so it has to stop after that step.
    EXPECT_FALSE(monitor.isPolling());
}

} // namespace
} // namespace wordloom
