// SPDX-License-Identifier: MIT
#include "shell/AppDelegate.h"

#include "capture/CaptureHistory.h"
#include "capture/ui/ScreenTextCaptureCoordinator.h"
#include "clipboard/ClipboardHistory.h"
#include "clipboard/ClipboardManager.h"
#include "clipboard/ClipboardRewrite.h"
#include "clipboard/ui/ClipboardMonitor.h"
#include "clipboard/ui/QtRewriteRunner.h"
#include "palette/ServicesRequest.h"
#include "palette/ui/FloatingPaletteController.h"
#include "palette/ui/SelectionServicesProvider.h"
#include "palette/ui/ServicesHelp.h"
#include "settings/AppSettings.h"
#include "settings/ProtectedTermsStore.h"
#include "settings/ui/SettingsPanel.h"
#include "shell/ClipboardActions.h"
#include "shell/HotKeyActions.h"
#include "shell/HotKeyManager.h"
#include "shell/MenuBarController.h"
#include "shell/SingleInstance.h"
#include "shell/TrayNotice.h"
#include "welcome/ui/WelcomeGuide.h"
#include "widgets/DialogPresenter.h"
#include "widgets/QtText.h"
#include "widgets/Symbols.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

namespace wordloom {

namespace {

// Turns an outcome into the failure text that runAction's answer expects, where an empty string
// stands for success. That is why unchanged text returns the same empty result as written text:
// the clipboard already holds what was asked for.
QString titleCaseFailure(ClipboardRewrite::Outcome const& outcome)
{
    switch (outcome.status) {
    case ClipboardRewrite::Status::written:
    case ClipboardRewrite::Status::unchanged:
        return {};
    case ClipboardRewrite::Status::noText:
        return QStringLiteral("the clipboard holds no text");
    case ClipboardRewrite::Status::lost:
        return QStringLiteral("another program took the clipboard meanwhile");
    // Leaves the switch for the shared return below, which prefers the rewrite's own message and
    // falls back to a general sentence. There is no default label, so a compiler that checks
    // switches over enums can point out a status added later.
    case ClipboardRewrite::Status::failed:
        break;
    }
    return outcome.failureMessage ? toQString(*outcome.failureMessage)
                                  : QStringLiteral("the clipboard could not be rewritten");
}

} // namespace

// In the order they are made; each is made once and kept until the program ends.
struct AppDelegate::Objects {
    // Sets only the two members that come from outside. The others use their initialisers below,
    // which run in the order of declaration, whatever the order written here.
    Objects(PlatformServices platformServices, std::unique_ptr<Presenter> ownPresenter)
        : services(std::move(platformServices))
        , presenterOwner(std::move(ownPresenter))
    {
    }

    // Must stay the first member, since the references below are bound by dereferencing its
    // pointers. Those services have to be present; loginItems, keyboardMap and urls are instead
    // handed on as plain pointers.
    PlatformServices services;
    UserDefaults& defaults { *services.userDefaults };
    ProtectedTermsStore termsStore { defaults };
    // Refers to the shared instance and does not own it, so it is still there when the rest of
    // this struct is destroyed.
    AppSettings& settings { AppSettings::makeShared(defaults, services.loginItems.get()) };
    Pasteboard& pasteboard { *services.pasteboard };
    ClipboardManager clipboard { pasteboard };
    ClipboardHistory history { pasteboard };
    ClipboardMonitor monitor { pasteboard, clipboard, settings };
    QtRewriteRunner rewriteRunner { monitor };
    // The options are asked for through a callback, so a settings change is seen the next time the
    // callback runs, without rebuilding this object.
    ClipboardRewrite rewrite { clipboard, history, rewriteRunner,
        [this] { return settings.protectionOptions(); } };
    CaptureHistory captures { defaults };
    std::unique_ptr<Presenter> presenterOwner;
    Presenter& presenter { *presenterOwner };
    KeystrokePoster& keystrokes { *services.keystrokes };
    // The objects named in these braces are all declared above. Moving this member up, or one of
    // them down, would hand over something not yet constructed.
    ClipboardActions actions { { rewrite, monitor, captures, settings, defaults, presenter, keystrokes,
        termsStore } };
    MenuBarController menuBar { actions, monitor, history, captures, settings };
    WindowActivation& windows { *services.windows };
    SettingsPaneOpener& settingsPanes { *services.settingsPanes };
    FloatingPaletteController palette { { rewrite, monitor, defaults, windows, symbolIcon,
        [this] { showServicesHelp(settingsPanes); } } };
    FocusedSelection& focusedSelection { *services.focusedSelection };
    // Empty until the installServicesProvider hook runs during launch. Until then
    // servicesProvider() returns null and service requests are declined.
    std::unique_ptr<SelectionServicesProvider> servicesProvider;
    ScreenGrabber& screenGrabber { *services.screenGrabber };
    TextRecognizer& textRecognizer { *services.textRecognizer };
    DisplayCapabilities& display { *services.display };
    ScreenTextCaptureCoordinator screenCapture { { screenGrabber, textRecognizer, rewrite, captures, settings,
        defaults, settingsPanes, display } };
    GlobalHotKeys& globalHotKeys { *services.hotKeys };
    // The two callbacks for the palette and screen capture are not set here but by the
    // registerHotKeys hook. Scheduled tasks use the menu bar as their context object, so a task
    // still waiting when the menu bar is destroyed is dropped.
    HotKeyManager hotKeys { {
        .hotKeys = globalHotKeys,
        .settings = settings,
        .userDefaults = defaults,
        .rewrite = rewrite,
        .pastePlainText = [this] { actions.pastePlainText(PasteMode::silent); },
        .scheduleOnMainThread
        = [this](std::function<void()> task) { QTimer::singleShot(0, &menuBar, std::move(task)); },
    } };
    // Last, so it goes first: its window calls back into the objects above.
    std::unique_ptr<WelcomeGuide> welcomeGuide;
};

// Uses the services of the running platform; the constructor below does the actual work and lets a
// caller supply its own.
AppDelegate::AppDelegate(std::unique_ptr<Presenter> presenter, QObject* parent)
    : AppDelegate(loadPlatformServices(), std::move(presenter), parent)
{
}

// A null presenter is replaced by a DialogPresenter, so Objects can dereference its presenter
// without a check.
AppDelegate::AppDelegate(PlatformServices services, std::unique_ptr<Presenter> presenter, QObject* parent)
    : QObject(parent)
    , m_objects(std::make_unique<Objects>(
          std::move(services), presenter ? std::move(presenter) : std::make_unique<DialogPresenter>()))
{
    // Has to come before the wiring calls, which copy functions out of m_hooks, and after
    // m_objects exists, since the built-in hooks refer to it.
    m_hooks = builtInHooks();
    wireSettingsHooks();
    wireSettingsWindow();
    auto* palette = &m_objects->palette;
    auto* appStore = &m_objects->termsStore;
    // The targets are copied, changed and set again as a whole here and in the wiring methods, so
    // each step keeps the entries that others have filled in.
    auto targets = m_objects->menuBar.targets();
    targets.showPalette = [palette, appStore](ProtectedTermsStore& store) {
        // A store other than the application's lives only for this call.
        palette->setTermsStore(&store == appStore ? appStore : nullptr);
        palette->showPalette();
    };
    m_objects->menuBar.setTargets(std::move(targets));
    wireScreenCapture();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            applicationDidBecomeActive();
    });
    // The destructor calls the same method, for a delegate destroyed without the application
    // quitting. Whichever comes second finds m_terminated set and does nothing.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
}

AppDelegate::~AppDelegate()
{
    // Runs while m_objects is still alive, because the hooks it calls reach into those objects.
    // They are destroyed only after this body ends.
    applicationWillTerminate();
    // The settings outlive us; their hooks must not reach into what is being destroyed.
    m_objects->settings.setHooks({});
}

// Builds the default hooks. They capture a reference to the objects owned by this delegate, so a
// copy of them must not be called once the delegate is gone.
LaunchHooks AppDelegate::builtInHooks()
{
    auto& objects = *m_objects;
    LaunchHooks hooks;
    hooks.handTermsToPalette
        = [&objects](ProtectedTermsStore& store) { objects.palette.setTermsStore(&store); };
    hooks.installServicesProvider = [&objects](ProtectedTermsStore& store) {
        objects.servicesProvider = std::make_unique<SelectionServicesProvider>(store,
            SelectionServicesServices { objects.focusedSelection, objects.rewrite, objects.keystrokes });
    };
    hooks.closePalette = [&objects] { objects.palette.closePalette(); };
    // Fills in the two callbacks before registering, so that a key pressed straight afterwards has
    // something to run. The reregisterHotKeys hook below only repeats the registration and relies
    // on these callbacks being set already.
    hooks.registerHotKeys = [this, &objects] {
        objects.hotKeys.onOpenPalette = [this] { openPaletteFromHotKey(); };
        objects.hotKeys.onCaptureScreen = [this, &objects] {
            // Waits for the next turn of the event loop, so the hot key's handler has returned
            // before the capture begins.
            QTimer::singleShot(0, this, [&objects] { objects.screenCapture.beginCapture(); });
        };
        objects.hotKeys.registerHotKeys();
    };
    hooks.reregisterHotKeys = [&objects] { objects.hotKeys.registerHotKeys(); };
    hooks.unregisterHotKeys = [&objects] { objects.hotKeys.unregisterAll(); };
    return hooks;
}

// Replaces the whole set of hooks instead of merging it: a launch hook left empty is skipped from
// then on, apart from cancelActiveCapture, which wireScreenCapture fills in. To add one hook,
// start from a copy of m_hooks, as installWelcomeGuide does. The three wiring calls are repeated
// because the settings, the Settings window and the capture coordinator hold copies of the earlier
// functions.
void AppDelegate::setLaunchHooks(LaunchHooks hooks)
{
    m_hooks = std::move(hooks);
    wireSettingsHooks();
    wireSettingsWindow();
    wireScreenCapture();
}

// The menu item and the termination hook reach the one capture coordinator, which takes the
// palette away before each capture; hooks a caller set itself are kept.
void AppDelegate::wireScreenCapture()
{
    auto* capture = &m_objects->screenCapture;
    auto targets = m_objects->menuBar.targets();
    targets.beginCapture = [capture] { capture->beginCapture(); };
    m_objects->menuBar.setTargets(std::move(targets));
    if (!m_hooks.cancelActiveCapture)
        m_hooks.cancelActiveCapture = [capture] { capture->cancelActiveCapture(); };
    // Passed on at each wiring, since setLaunchHooks may have brought a different closePalette.
    capture->setClosePalette(m_hooks.closePalette);
}

// Starts from the actions the caller chose and fills in only the empty ones. The defaults go into
// a local copy and not into m_hooks, so a later call derives them again from the hooks then in
// force; for example, a new unregisterHotKeys hook also reaches the Settings window.
void AppDelegate::wireSettingsWindow()
{
    SettingsActions actions = m_hooks.settingsWindow;
    if (!actions.unregisterHotKeys)
        actions.unregisterHotKeys = m_hooks.unregisterHotKeys;
    // Uses the re-registering hook, the counterpart of the unregistering one above: the window
    // switches the hot keys off while a shortcut is recorded and back on when recording ends.
    if (!actions.registerHotKeys)
        actions.registerHotKeys = m_hooks.reregisterHotKeys;
    if (!actions.keyboardMap)
        actions.keyboardMap = m_objects->services.keyboardMap.get();
    if (!actions.openUrl) {
        // The fully encoded form keeps the address valid as a plain string; a space, for instance,
        // is passed on as %20.
        auto* urls = m_objects->services.urls.get();
        actions.openUrl
            = [urls](QUrl const& url) { urls->openUrl(url.toString(QUrl::FullyEncoded).toStdString()); };
    }
    if (!actions.promptForText) {
        auto* presenter = &m_objects->presenter;
        actions.promptForText = [presenter](std::u16string_view title, std::u16string_view message,
                                    std::u16string_view placeholder) {
            return presenter->promptForText(title, message, placeholder);
        };
    }
    auto* panes = &m_objects->settingsPanes;
    // The panel is looked up when help is requested, not while wiring, so the help is placed over
    // the panel that exists at that moment.
    if (!actions.showServicesHelp)
        actions.showServicesHelp = [panes] { wordloom::showServicesHelp(*panes, SettingsPanel::shared()); };
    if (!actions.openKeyboardShortcutsSettings)
        actions.openKeyboardShortcutsSettings = [panes] { openKeyboardShortcutsSettings(*panes); };
    if (!actions.offersKeyboardShortcutsSettings)
        actions.offersKeyboardShortcutsSettings
            = [panes] { return panes->hasSettingsPane(SettingsPane::keyboardShortcuts); };
    if (!actions.screenCaptureAsks) {
        auto* grabber = &m_objects->screenGrabber;
        actions.screenCaptureAsks = [grabber] { return grabber->asksBeforeGrabbing(); };
    }
    if (!actions.offersScreenRecordingSettings) {
        // Where the screens can be read there is no permission to give, hence nothing to open.
        auto* grabber = &m_objects->screenGrabber;
        // Both questions are put each time the action is called, so the answer follows a change in
        // what the grabber can read while the program runs.
        actions.offersScreenRecordingSettings = [panes, grabber] {
            return !grabber->canGrabScreens() && panes->hasSettingsPane(SettingsPane::screenRecording);
        };
    }
    if (!actions.openScreenRecordingSettings) {
        auto* capture = &m_objects->screenCapture;
        actions.openScreenRecordingSettings = [capture] { capture->openScreenRecordingSettings(); };
    }
    if (!actions.quit) {
        auto* menuBar = &m_objects->menuBar;
        actions.quit = [menuBar] { menuBar->quit(); };
    }
    SettingsPanel::setActions(std::move(actions));
    auto targets = m_objects->menuBar.targets();
    targets.openSettings = [](ProtectedTermsStore& store) { presentSettings(store); };
    m_objects->menuBar.setTargets(std::move(targets));
}

// A changed shortcut re-registers the hot keys and redraws the menu's key equivalents; the
// automatic clear switch acts on the clipboard at once. Both later, on the main thread.
void AppDelegate::wireSettingsHooks()
{
    auto* menuBar = &m_objects->menuBar;
    auto* monitor = &m_objects->monitor;
    // The settings receive a copy of the reregisterHotKeys hook, so this method must run again
    // whenever m_hooks is replaced.
    m_objects->settings.setHooks({
        .registerHotKeys = m_hooks.reregisterHotKeys,
        .scheduleMenuRebuild =
            [menuBar] {
                QTimer::singleShot(0, menuBar, [menuBar] {
                    // Checked when the delayed task runs, since a setting may change while there
                    // is no status item to rebuild a menu for.
                    if (menuBar->hasStatusItem())
                        menuBar->rebuildMenu();
                });
            },
        .scheduleAutomaticClear
        = [menuBar, monitor] { QTimer::singleShot(0, menuBar, [monitor] { monitor->autoClearIfNeeded(); }); },
    });
}

// `wordloom --service NAME` transforms the focused window's selection in place; `wordloom
// --action NAME` runs what the hot key runs, and its answer follows the action, so the asking
// command ends once the clipboard has its new text.
void AppDelegate::serveRequests(SingleInstance& instance)
{
    // The handlers registered here capture this delegate, so the instance must not deliver
    // requests after the delegate is destroyed. Each handler either replies itself or passes the
    // reply to the work that will finish later.
    instance.setRequestHandler(
        QStringLiteral("service"), [this](QString const& name, SingleInstance::Reply reply) {
            auto kind = serviceKindForName(name.toStdString());
            auto* provider = m_objects->servicesProvider.get();
            // The name is checked before the provider, so a misspelt service is reported as
            // unknown even while the program is still starting.
            if (!kind) {
                reply(RequestStatus::unknown);
                return;
            }
            if (!provider) {
                reply(RequestStatus::declined, QStringLiteral("Wordloom is still starting"));
                return;
            }
            // The explanation is read inside the callback, when the outcome is known, and is sent
            // along whether or not the service was carried out.
            provider->performService(*kind, [reply, provider](ServiceOutcome outcome) {
                reply(outcome == ServiceOutcome::carriedOut ? RequestStatus::carriedOut
                                                            : RequestStatus::declined,
                    QString::fromStdString(provider->explanation()));
            });
        });
    instance.setRequestHandler(
        QStringLiteral("action"), [this](QString const& name, SingleInstance::Reply reply) {
            for (auto const& action : hotKeyActions) {
                // Compared by explicit length, so the name in the table needs no terminating zero.
                if (name == QLatin1String(action.name.data(), static_cast<qsizetype>(action.name.size()))) {
                    // The reply is moved away here, so the return that follows is required:
                    // falling through to the unknown answer would use an emptied function.
                    runAction(action.hotKeyID, std::move(reply));
                    return;
                }
            }
            reply(RequestStatus::unknown);
        });
    instance.setRequestHandler(
        QStringLiteral("capture-region"), [this](QString const& region, SingleInstance::Reply reply) {
            // The four parts are x, y, width and height: "10,20,300,200" captures an area 300 wide
            // and 200 high whose top left corner is at 10,20. Three or five parts are answered as
            // unknown.
            auto parts = region.split(QLatin1Char(','));
            if (parts.size() != 4) {
                reply(RequestStatus::unknown);
                return;
            }
            QRect rect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
            m_objects->screenCapture.captureRegionToClipboard(rect, [reply](std::optional<QString> failure) {
                if (failure)
                    reply(RequestStatus::declined, *failure);
                else
                    reply(RequestStatus::carriedOut);
            });
        });
}

// What the hot key does, answered once it is known whether it could: the new clipboard text
// written, the palette or the capture overlay showing, the paste keystroke sent.
void AppDelegate::runAction(std::uint32_t hotKeyID, SingleInstance::Reply reply)
{
    auto& objects = *m_objects;
    // Shared by the cases below: an empty failure text means carried out, anything else is
    // declined with that text as the reason. It holds its own copy of reply, which leaves the
    // original usable in the default case.
    auto answer = [reply](QString const& failure) {
        reply(failure.isEmpty() ? RequestStatus::carriedOut : RequestStatus::declined, failure);
    };
    switch (hotKeyID) {
    case HotKeyManager::titleCaseID:
        // The rewrite finishes later, so the answer is given from its callback and not when this
        // call returns.
        objects.hotKeys.titleCaseClipboardFromHotKey(
            [answer](ClipboardRewrite::Outcome const& outcome) { answer(titleCaseFailure(outcome)); });
        return;
    case HotKeyManager::paletteID:
        showPaletteThenAnswer(std::move(answer));
        return;
    case HotKeyManager::captureID:
        // Called directly, unlike the hot key's delayed call, because the returned reason is the
        // answer; an empty reason counts as started.
        answer(objects.screenCapture.beginCapture().reason);
        return;
    case HotKeyManager::pastePlainTextID:
        objects.actions.pastePlainText(PasteMode::silent, answer);
        return;
    default:
        reply(RequestStatus::unknown);
    }
}

// The palette appears once the clipboard has answered what it holds, which may take another
// program's while; the answer waits for the new panel, bounded.
void AppDelegate::showPaletteThenAnswer(std::function<void(QString const&)> answer)
{
    // At 20 ms a tick the limit of 5000 ms is reached on the 250th tick. Ticks are counted, not
    // clock time, so a busy event loop can stretch the wait.
    constexpr int pollMs = 20;
    constexpr int limitMs = 5000;
    auto& palette = m_objects->palette;
    // Remembered before the call, so that a panel already on screen is not taken for the new one.
    // The QPointer turns null if the old panel is deleted, so a new panel that happens to get the
    // same address is still recognised as new.
    QPointer<QWidget> const before = palette.panel();
    palette.showPalette();
    auto* poll = new QTimer(this);
    // Kept on the heap because the lambda below is not mutable and may be copied; all copies then
    // advance the same count.
    auto waited = std::make_shared<int>(0);
    auto check = [poll, waited, &palette, before, answer = std::move(answer)] {
        QWidget const* panel = palette.panel();
        bool const shown = panel && panel != before.data() && panel->isVisible();
        *waited += pollMs;
        // Keeps polling only while there is neither a visible new panel nor an expired limit. A
        // panel that shows on the very last tick still counts as success.
        if (!shown && *waited < limitMs)
            return;
        // The timer is in the middle of its own signal, so it is deleted later. It is also
        // stopped, so that no further tick can answer a second time before the deletion happens.
        poll->deleteLater();
        poll->stop();
        answer(shown ? QString() : QStringLiteral("the floating palette could not be shown"));
    };
    connect(poll, &QTimer::timeout, this, check);
    poll->start(pollMs);
}

// Brings the parts up in order once the event loop can serve them. Each hook that is empty is
// skipped, so a caller can launch without hot keys, for example, by leaving that hook out.
void AppDelegate::applicationDidFinishLaunching()
{
    auto& objects = *m_objects;
    objects.menuBar.setUp(objects.termsStore);
    // Comes before the hot keys are registered, because openPaletteFromHotKey shows the palette
    // without choosing a store itself.
    if (m_hooks.handTermsToPalette)
        m_hooks.handTermsToPalette(objects.termsStore);
    objects.monitor.start();
    if (m_hooks.registerHotKeys)
        m_hooks.registerHotKeys();
    if (m_hooks.installServicesProvider)
        m_hooks.installServicesProvider(objects.termsStore);
    openSettingsWithoutTray();
    if (m_hooks.presentWelcomeGuideIfNeeded) {
        // Left to the next turn of the event loop, so the guide appears after this method has
        // finished.
        QTimer::singleShot(0, this, [this] { m_hooks.presentWelcomeGuideIfNeeded(m_objects->termsStore); });
    }
}

void AppDelegate::applicationDidBecomeActive()
{
    // The activation signal is connected in the constructor, so it can arrive before the menu bar
    // has been set up.
    if (m_objects->menuBar.hasStatusItem())
        m_objects->menuBar.rebuildMenu();
}

// Starting a program that already runs asks to see it: Settings comes forward, tray or not,
// since an icon cannot tell the user it heard them.
void AppDelegate::applicationReopened()
{
    applicationDidBecomeActive();
    presentSettings(m_objects->termsStore);
}

QString trayMissingNotice()
{
    return trayMissingNoticeFor(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
}

// Asked afresh on each call, which lets the two polling methods notice a tray that appears while
// the program runs.
bool AppDelegate::hasTray() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

// Without a tray the program would run unseen, so Settings is its window. A tray host that
// starts with the session may come up a little after us: it is given a moment first.
void AppDelegate::openSettingsWithoutTray()
{
    // Twelve ticks of 250 ms make up the 3000 ms: Settings opens on the twelfth tick if there is
    // still no tray.
    constexpr int trayWaitMs = 3000;
    constexpr int trayPollMs = 250;
    auto* poll = new QTimer(this);
    auto waited = std::make_shared<int>(0);
    connect(poll, &QTimer::timeout, this, [this, poll, waited] {
        *waited += trayPollMs;
        // A tray found on any tick, the last one included, ends the wait without opening a window.
        if (hasTray()) {
            poll->deleteLater();
            return;
        }
        if (*waited < trayWaitMs)
            return;
        poll->deleteLater();
        // The notice and the Quit offer are set before the window is presented, so it opens with
        // both in place. Without a tray menu, Settings has to offer the way out of the program.
        setSettingsNotice(trayMissingNotice());
        offerQuitInSettings(true);
        presentSettings(m_objects->termsStore);
        watchForLateTray();
    });
    // With a tray already there the timer is never started, and nothing is shown.
    if (hasTray()) {
        poll->deleteLater();
        return;
    }
    poll->start(trayPollMs);
}

// A tray host that comes up later (a panel started after us, an extension switched on) takes
// the icon in: from then on the tray menu is the way in and out, and the notice would be wrong.
void AppDelegate::watchForLateTray()
{
    // This wait has no limit: it goes on twice a second until a tray appears or the delegate, the
    // timer's parent, is destroyed.
    constexpr int trayPollMs = 500;
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this, poll] {
        if (!hasTray())
            return;
        poll->deleteLater();
        // Takes back both things that openSettingsWithoutTray set. The window itself is left as it
        // is, since the user may be working in it.
        setSettingsNotice({});
        offerQuitInSettings(false);
    });
    poll->start(trayPollMs);
}

void AppDelegate::applicationWillTerminate()
{
    if (m_terminated)
        return;
    // Set before any hook runs, so a hook that leads back here returns at once.
    m_terminated = true;
    // The hot keys go first, so that none can start a capture or open the palette after those have
    // been taken down below.
    if (m_hooks.unregisterHotKeys)
        m_hooks.unregisterHotKeys();
    if (m_hooks.cancelActiveCapture)
        m_hooks.cancelActiveCapture();
    if (m_hooks.closePalette)
        m_hooks.closePalette();
    m_objects->monitor.stop();
}

// Like the other accessors that return a reference, this lends an object owned by the delegate; it
// is valid only as long as the delegate lives.
ProtectedTermsStore& AppDelegate::termsStore()
{
    return m_objects->termsStore;
}

UserDefaults& AppDelegate::userDefaults()
{
    return m_objects->defaults;
}

void AppDelegate::showServicesHelpOver(QWidget* parent)
{
    wordloom::showServicesHelp(m_objects->settingsPanes, parent);
}

ClipboardManager& AppDelegate::clipboardManager()
{
    return m_objects->clipboard;
}

MenuBarController& AppDelegate::menuBarController()
{
    return m_objects->menuBar;
}

ClipboardActions& AppDelegate::clipboardActions()
{
    return m_objects->actions;
}

ClipboardMonitor& AppDelegate::clipboardMonitor()
{
    return m_objects->monitor;
}

CaptureHistory& AppDelegate::captureHistory()
{
    return m_objects->captures;
}

ScreenTextCaptureCoordinator& AppDelegate::screenCapture()
{
    return m_objects->screenCapture;
}

FloatingPaletteController& AppDelegate::floatingPalette()
{
    return m_objects->palette;
}

SettingsPaneOpener& AppDelegate::settingsPanes()
{
    return m_objects->settingsPanes;
}

// Null until the installServicesProvider hook has run, so callers have to check.
SelectionServicesProvider* AppDelegate::servicesProvider()
{
    return m_objects->servicesProvider.get();
}

// Posted to the event loop so the hot key's handler returns before the palette is shown; a call
// still waiting is dropped if the delegate is destroyed.
void AppDelegate::openPaletteFromHotKey()
{
    QTimer::singleShot(0, this, [this] { m_objects->palette.showPalette(); });
}

// Call this before applicationDidFinishLaunching, which looks for the presentWelcomeGuideIfNeeded
// hook just once.
void AppDelegate::installWelcomeGuide()
{
    auto& objects = *m_objects;
    // Created with empty services and given the real ones afterwards, because one of them needs
    // the pointer to the guide itself to find the window that help should open over.
    objects.welcomeGuide
        = std::make_unique<WelcomeGuide>(objects.settings, objects.defaults, WelcomeGuideServices {});
    auto* guide = objects.welcomeGuide.get();
    guide->setServices({
        .copyPlainText = [&objects](std::u16string_view text) { objects.clipboard.writePlainText(text); },
        .presentSettings = [](ProtectedTermsStore& store) { presentSettings(store); },
        .showServicesHelp = [this, guide] { showServicesHelpOver(guide->window()); },
    });
    // Added to the hooks in place, which must stay.
    LaunchHooks hooks = m_hooks;
    hooks.presentWelcomeGuideIfNeeded
        = [guide](ProtectedTermsStore& store) { guide->showWelcomeGuideIfNeeded(store); };
    // Settings opens the guide on request, whereas the launch hook above leaves it to the guide to
    // decide whether it is needed.
    hooks.settingsWindow.showWelcomeGuide
        = [guide](ProtectedTermsStore& store) { guide->showWelcomeGuide(&store); };
    // Goes through setLaunchHooks instead of assigning m_hooks, so that the Settings window is
    // wired again and receives the showWelcomeGuide action.
    setLaunchHooks(std::move(hooks));
}

// Null unless installWelcomeGuide has been called.
WelcomeGuide* AppDelegate::welcomeGuide()
{
    return m_objects->welcomeGuide.get();
}

HotKeyManager& AppDelegate::hotKeyManager()
{
    return m_objects->hotKeys;
}

} // namespace wordloom
