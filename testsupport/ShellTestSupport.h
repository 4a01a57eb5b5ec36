// SPDX-License-Identifier: MIT
#pragma once

#include "shell/AppDelegate.h"
#include "shell/SingleInstance.h"
#include "testsupport/X11TestSupport.h"
#include "widgets/ScriptedPresenter.h"

#include <QAction>
#include <QByteArray>
#include <QMenu>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace wordloom::testing {

// The window of another program with a focused text field, started fresh and focused.
class PasteTarget {
public:
    PasteTarget();
    ~PasteTarget();
    PasteTarget(PasteTarget const&) = delete;
    PasteTarget& operator=(PasteTarget const&) = delete;

    // The field's text after its latest change.
    QString text() const;
    // Every key press it received, as "key NAME MODIFIERS", MODIFIERS being Qt's bits.
    QStringList keyPresses() const { return m_lines.filter(QStringLiteral("key ")); }
    QStringList vPresses() const;
    QString const& window() const { return m_window; }

private:
    QProcess m_process;
    QStringList m_lines;
    QString m_window;
};

// The whole application once per test program, with a private settings folder and a presenter
// the tests script. Made on first use.
class Application {
public:
    static Application& instance();
    // Ends it while the Qt application still exists.
    static void release();

    AppDelegate& delegate() { return *m_delegate; }
    ScriptedPresenter& presenter() { return *m_presenter; }
    QMenu& menu();

    // Opens the tray menu as a click would (it is rebuilt first) and leaves it open.
    void openMenu();
    void closeMenu();
    // The action of the open menu (or one of its submenus) with this command name.
    QAction* item(QString const& name);
    // Chooses an item of the open menu with the mouse and lets the scheduled command run.
    // `evenIfDisabled` stands for a clipboard that changed after the menu was built.
    void choose(QString const& name, bool evenIfDisabled = false);
    // Lets queued main-thread tasks run.
    static void settle(int ms = 100);
    // From now on `wordloom --service` and `--action` started by a test reach this application.
    bool serveRequests();
    // Restore Previous Clipboard from the tray menu, as the user chooses it.
    void restoreFromMenu();

    ~Application();

private:
    Application();
    static std::unique_ptr<Application>& slot();

    QTemporaryDir m_home;
    ScriptedPresenter* m_presenter { nullptr };
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<SingleInstance> m_instance;
};

} // namespace wordloom::testing
