// SPDX-License-Identifier: MIT
#pragma once

#include "clipboard/ui/LineToolPrompts.h"
#include "engine/TextTransformer.h"
#include "shell/KeyEquivalent.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;

namespace wordloom {

class AppSettings;
class CaptureHistory;
class ClipboardActions;
class ClipboardHistory;
class ClipboardMonitor;
class ProtectedTermsStore;

// The tray icon and its menu, rebuilt from current state every time it is about to open.
// Every action of the menu is named after its command (QObject::objectName).
class MenuBarController final : public QObject {
    Q_OBJECT
public:
    // Where the commands that open other parts of the program lead; unset ones do nothing.
    struct Targets {
        // Filled by the floating palette feature.
        std::function<void(ProtectedTermsStore&)> showPalette;
        // Filled by the screen capture feature.
        std::function<void()> beginCapture;
        // Filled by the Settings window feature.
        std::function<void(ProtectedTermsStore&)> openSettings;
    };

    MenuBarController(ClipboardActions& actions, ClipboardMonitor& monitor, ClipboardHistory& history,
        CaptureHistory& captures, AppSettings& settings, QObject* parent = nullptr);
    ~MenuBarController() override;

    void setTargets(Targets targets) { m_targets = std::move(targets); }
    Targets const& targets() const { return m_targets; }

    // The store is the application's; the palette and Settings are handed it and keep it.
    void setUp(ProtectedTermsStore& termsStore);
    bool hasStatusItem() const { return m_statusItem != nullptr; }
    QSystemTrayIcon* statusItem() const { return m_statusItem; }
    QMenu* menu() const { return m_menu.get(); }

    void rebuildMenu();
    void menuWillOpen();
    // The enabled states and the status line after the clipboard state changed.
    void updateClipboardItems();

    void smartCaseClipboard() { scheduleTransform(TextTransformKind::smartCase); }
    void titleCaseClipboard() { scheduleTransform(TextTransformKind::titleCase); }
    void uppercaseClipboard() { scheduleTransform(TextTransformKind::uppercase); }
    void lowercaseClipboard() { scheduleTransform(TextTransformKind::lowercase); }
    void capitalizeWordsClipboard() { scheduleTransform(TextTransformKind::capitalizeWords); }
    void clearFormatting();
    void toggleAutomaticallyClearFormatting();
    void pasteAsPlainText();
    void restoreClipboard();
    void restoreCaptureFromHistory(QAction* sender);
    void clearCaptureHistory();
    void openFloatingPalette();
    void captureTextFromScreen();
    void openSettings();
    void quit();
    void runLineTool(LineToolCommand command);
    void htmlToPlainText();

    // Runs `task` on the main thread after the current event, so a menu has closed first.
    void performOnMainTask(std::function<void()> task);

    QString clipboardStatusTitle() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleTransform(TextTransformKind kind);
    void showBusy(bool busy);
    void addTextCommands();
    void addClipboardCareCommands();
    void addHistoryCommands();
    QMenu* buildLineProcessingMenu();
    QMenu* buildCaptureHistoryMenu();
    QAction* addItem(QMenu* menu, QString const& title, char const* name, std::function<void()> action,
        KeyEquivalent const& equivalent = {});

    ClipboardActions& m_actions;
    ClipboardMonitor& m_monitor;
    ClipboardHistory& m_history;
    CaptureHistory& m_captures;
    AppSettings& m_settings;
    Targets m_targets;
    // Set by setUp(); until then there is no menu to open anything from.
    ProtectedTermsStore* m_termsStore { nullptr };

    QPointer<QSystemTrayIcon> m_statusItem;
    // Since a click on the icon opened the menu; invalid when it opened otherwise.
    QElapsedTimer m_openedByClick;
    std::unique_ptr<QMenu> m_menu;
    // Submenus of the previous build, released at the next one.
    std::vector<QPointer<QMenu>> m_submenus;
};

} // namespace wordloom
