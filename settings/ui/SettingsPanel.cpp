// SPDX-License-Identifier: MIT
#include "settings/ui/SettingsPanel.h"

#include "settings/AppSettings.h"
#include "settings/ui/ProtectedTermsEditorView.h"
#include "settings/ui/ProtectedTermsListView.h"
#include "settings/ui/ScreenFit.h"
#include "settings/ui/ShortcutRecordingMonitor.h"

#include <QPointer>
#include <QVBoxLayout>

namespace wordloom {

namespace {

struct SharedPanel {
    QPointer<SettingsPanel> panel;
    SettingsActions actions;
    QString notice;
    bool quitOffered { false };
};

SharedPanel& sharedPanel()
{
    static SharedPanel shared;
    return shared;
}

} // namespace

SettingsPanel::SettingsPanel(
    ProtectedTermsStore& termsStore, AppSettings& appSettings, SettingsActions actions, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("protected-terms"));
    setWindowTitle(QStringLiteral("Settings"));
    // Title and close button only: the window manager offers no minimise, maximise or resize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(contentSize);
    setSizeGripEnabled(false);

    // The view's close callback goes through close(), so it ends in hideEvent just like the title
    // bar's button.
    m_view = new ProtectedTermsEditorView(termsStore, appSettings, std::move(actions), [this] { close(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

SettingsPanel* SettingsPanel::shared()
{
    return sharedPanel().panel;
}

void SettingsPanel::setActions(SettingsActions actions)
{
    sharedPanel().actions = std::move(actions);
}

void SettingsPanel::present()
{
    // The window manager offers a minimise button; show() alone leaves an iconified window so.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    // 520 × 680 where that fits; on a scaled screen the form scrolls in what there is.
    setFixedSize(fittedWindowSize(contentSize, *this, screenForWindow(*this)));
    show();
    raise();
    activateWindow();
}

void SettingsPanel::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    m_view->recordingShortcut().set(std::nullopt);
    // Centred on its first opening only: the next one finds it where the user left it.
    setAttribute(Qt::WA_Moved);
}

void presentSettings(ProtectedTermsStore& termsStore)
{
    auto& shared = sharedPanel();
    if (shared.panel) {
        shared.panel->present();
        return;
    }
    auto* panel = new SettingsPanel(termsStore, AppSettings::shared(), shared.actions);
    shared.panel = panel;
    panel->view()->setNotice(shared.notice);
    panel->view()->setQuitOffered(shared.quitOffered);
    panel->present();
}

void setSettingsNotice(QString const& text)
{
    auto& shared = sharedPanel();
    // Stored even when no panel exists, so that presentSettings can apply it to the one it
    // creates.
    shared.notice = text;
    if (SettingsPanel* panel = shared.panel.data())
        panel->view()->setNotice(text);
}

} // namespace wordloom

namespace wordloom {

void offerQuitInSettings(bool offered)
{
    auto& shared = sharedPanel();
    shared.quitOffered = offered;
    if (SettingsPanel* panel = shared.panel.data())
        panel->view()->setQuitOffered(offered);
}

} // namespace wordloom
