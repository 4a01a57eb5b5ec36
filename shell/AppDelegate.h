// SPDX-License-Identifier: MIT
#pragma once

#include "platform/PlatformServices.h"
#include "settings/ui/SettingsActions.h"
#include "shell/SingleInstance.h"
#include "widgets/Presenter.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace wordloom {

class AppSettings;
class CaptureHistory;
class ClipboardActions;
class ClipboardHistory;
class ClipboardManager;
class ClipboardMonitor;
class FloatingPaletteController;
class HotKeyManager;
class MenuBarController;
class ProtectedTermsStore;
class ScreenTextCaptureCoordinator;
class SelectionServicesProvider;
class SettingsPaneOpener;
class UserDefaults;
class WelcomeGuide;

// The parts of the program that plug into start-up and termination from their own folders.
// Unset ones are skipped.
// The line above Settings when the program has no tray icon to show.
QString trayMissingNotice();

struct LaunchHooks {
    // Filled by the floating palette feature.
    std::function<void(ProtectedTermsStore&)> handTermsToPalette;
    // Filled by the global hot keys feature: sets the open-palette and capture-screen
    // callbacks, then registers the four hot keys.
    std::function<void()> registerHotKeys;
    // Filled by the global hot keys feature: unregisters the four hot keys and registers them
    // again from the current chords.
    std::function<void()> reregisterHotKeys;
    // Filled by the Services feature.
    std::function<void(ProtectedTermsStore&)> installServicesProvider;
    // Filled by the welcome guide feature; runs in a later main-thread task and shows the guide
    // only when onboarding is not complete.
    std::function<void(ProtectedTermsStore&)> presentWelcomeGuideIfNeeded;

    // Filled by the global hot keys feature.
    std::function<void()> unregisterHotKeys;
    // Filled by the screen capture feature: cancels a selection overlay that is showing and
    // clears the capture's active flag.
    std::function<void()> cancelActiveCapture;
    // Filled by the floating palette feature.
    std::function<void()> closePalette;

    // What the Settings window's buttons call. Left unset, the hot keys are switched with the
    // hooks above and terms are added through the program's presenter.
    SettingsActions settingsWindow;
};

// Owns the long-lived objects of the running program and starts and stops them in order.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    // Without a presenter, alerts and prompts are real dialogs. The platform services come from
    // the loader, for the platform Qt runs on.
    explicit AppDelegate(std::unique_ptr<Presenter> presenter = nullptr, QObject* parent = nullptr);
    AppDelegate(PlatformServices services, std::unique_ptr<Presenter> presenter, QObject* parent = nullptr);
    ~AppDelegate() override;

    // Replaces every hook; the built-in ones (palette, Services, hot keys) are in launchHooks() first.
    void setLaunchHooks(LaunchHooks hooks);
    LaunchHooks const& launchHooks() const { return m_hooks; }
    // Adds the welcome guide: shown after launch until onboarding is complete, and from
    // Settings. Call before applicationDidFinishLaunching; the tests of other parts go without.
    void installWelcomeGuide();
    // Null until installed.
    WelcomeGuide* welcomeGuide();
    // Answers the requests that later starts of the program hand over (`wordloom --action …`).
    void serveRequests(SingleInstance& instance);

    void applicationDidFinishLaunching();
    void applicationDidBecomeActive();
    // Another start of the program handed over to this one.
    void applicationReopened();
    void applicationWillTerminate();

    ProtectedTermsStore& termsStore();
    UserDefaults& userDefaults();
    // The "Transform Text with Services" help alert, over `parent`.
    void showServicesHelpOver(QWidget* parent);
    ClipboardManager& clipboardManager();
    MenuBarController& menuBarController();
    ClipboardActions& clipboardActions();
    ClipboardMonitor& clipboardMonitor();
    CaptureHistory& captureHistory();
    // Capture Text from Screen: the hot key's onCaptureScreen calls its beginCapture().
    ScreenTextCaptureCoordinator& screenCapture();
    HotKeyManager& hotKeyManager();
    FloatingPaletteController& floatingPalette();
    SettingsPaneOpener& settingsPanes();
    // Installed when launch has finished; null before.
    SelectionServicesProvider* servicesProvider();

    // What the palette hot key does: shows the palette in a later main-thread task.
    void openPaletteFromHotKey();

    // Settings stands in for the tray icon where the desktop has no tray.
    bool hasTray() const;

private:
    void runAction(std::uint32_t hotKeyID, RequestReply reply);
    void showPaletteThenAnswer(std::function<void(QString const&)> answer);
    void wireSettingsHooks();
    LaunchHooks builtInHooks();
    void wireSettingsWindow();
    void wireScreenCapture();
    void openSettingsWithoutTray();
    void watchForLateTray();

    struct Objects;
    std::unique_ptr<Objects> m_objects;
    LaunchHooks m_hooks;
    bool m_terminated { false };
};

} // namespace wordloom
