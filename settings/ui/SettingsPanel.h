// SPDX-License-Identifier: MIT
#pragma once

#include "settings/ui/SettingsActions.h"

#include <QDialog>

namespace wordloom {

class AppSettings;
class ProtectedTermsEditorView;
class ProtectedTermsStore;

// The Settings window: made on its first opening and kept, hidden, when it is closed, so a
// later opening finds it as it was left.
class SettingsPanel final : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize contentSize { 520, 680 };

    SettingsPanel(ProtectedTermsStore& termsStore, AppSettings& appSettings, SettingsActions actions,
        QWidget* parent = nullptr);

    // The panel of the running program, once it has been opened.
    static SettingsPanel* shared();
    // What the panel's buttons call; takes effect for a panel made afterwards.
    static void setActions(SettingsActions actions);

    ProtectedTermsEditorView* view() const { return m_view; }
    void present();

protected:
    // A recording ends with the window: the global shortcuts must not stay off behind it.
    void hideEvent(QHideEvent* event) override;

private:
    ProtectedTermsEditorView* m_view;
};

// Opens Settings, or brings it to the front. The store of the first opening is the one the
// window keeps; a later call's store is not used.
void presentSettings(ProtectedTermsStore& termsStore);
// A one-line notice above the form, also when the window exists already; empty removes it.
void setSettingsNotice(QString const& text);
// A Quit button beside Done, for a program that has no tray menu to quit from.
void offerQuitInSettings(bool offered);

} // namespace wordloom
