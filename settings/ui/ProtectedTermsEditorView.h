// SPDX-License-Identifier: MIT
#pragma once

#include "settings/AppSettings.h"
#include "settings/ui/ProtectedTermsListView.h"
#include "settings/ui/SettingsActions.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace wordloom {

class ProtectedTermsStore;
class ShortcutRecorderRow;
class ShortcutRecordingMonitor;
class ShortcutRecordingValue;

// The content of the Settings window: every preference in titled sections, in a scroll area
// above the Done bar. Each control writes through to the settings at once.
class ProtectedTermsEditorView final : public QWidget {
    Q_OBJECT
public:
    ProtectedTermsEditorView(ProtectedTermsStore& termsStore, AppSettings& appSettings,
        SettingsActions actions, std::function<void()> onClose, QWidget* parent = nullptr);
    ~ProtectedTermsEditorView() override;

    ProtectedTermsStore& termsStore() const { return m_termsStore; }
    ShortcutRecordingValue& recordingShortcut() const { return *m_recordingShortcut; }
    ShortcutRecordingMonitor& recordingMonitor() const { return *m_monitor; }
    ShortcutRecorderRow* recorderRow(KeyboardShortcutID id) const;
    QPushButton* doneButton() const { return m_done; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // The sheet while it is shown.
    ProtectedTermsListView* protectedTermsList() const { return m_termsList; }
    bool showProtectedTermsList() const { return m_termsList != nullptr; }

    // One line above the form, for what the user must know before anything else; empty hides it.
    void setNotice(QString const& text);
    // Shows or hides Quit Wordloom beside Done.
    void setQuitOffered(bool offered);
    // The General help text as it reads now.
    QString generalHelpText() const;
    void openProtectedTermsList();

private:
    QWidget* buildForm();
    QWidget* buildGeneralSection();
    QWidget* buildShortcutsSection();
    QWidget* buildSmartCaseSection();
    QWidget* buildScreenCaptureSection();
    QWidget* buildServicesSection();
    QWidget* buildProtectedTermsSection();
    QWidget* buildAboutSection();
    QWidget* buildDoneBar();
    QCheckBox* addToggle(QVBoxLayout* layout, QString const& title, QString const& accessibleName,
        AppSettingsProperty property);
    void settingChanged(AppSettingsProperty property);
    void refreshToggles();
    void refreshHelpTexts();
    void refreshFailureLines();
    void addShortcutsToGnome();
    void restoreDefaultShortcuts();
    void openUrl(QUrl const& url);

    ProtectedTermsStore& m_termsStore;
    AppSettings& m_appSettings;
    SettingsActions m_actions;
    std::function<void()> m_onClose;
    ShortcutRecordingValue* m_recordingShortcut;
    ShortcutRecordingMonitor* m_monitor;
    AppSettings::ObserverId m_observer { 0 };

    QLabel* m_notice { nullptr };
    QScrollArea* m_scroll { nullptr };
    QPushButton* m_done { nullptr };
    QPushButton* m_quit { nullptr };
    QLabel* m_generalHelp { nullptr };
    QLabel* m_captureHelp { nullptr };
    std::vector<std::pair<AppSettingsProperty, QCheckBox*>> m_toggles;
    std::vector<ShortcutRecorderRow*> m_rows;
    // In the order the lines are shown: palette, Title Case, screen capture, paste.
    std::array<QLabel*, 4> m_failureLines {};
    QPointer<ProtectedTermsListView> m_termsList;
};

} // namespace wordloom
