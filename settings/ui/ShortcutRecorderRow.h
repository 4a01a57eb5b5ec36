// SPDX-License-Identifier: MIT
#pragma once

#include "settings/AppSettings.h"

#include <QPushButton>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

namespace wordloom {

class ShortcutRecordingValue;

// The button of a recorder row; its accessible value is the chord it shows.
class ShortcutRecorderButton final : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    QString accessibleValue() const { return m_accessibleValue; }
    void setAccessibleValue(QString value);

private:
    QString m_accessibleValue;
};

// One global shortcut in the Settings window: its title and a button that shows the chord.
// Clicking the button records a new chord for it, clicking again stops.
class ShortcutRecorderRow final : public QWidget {
    Q_OBJECT
public:
    ShortcutRecorderRow(QString title, KeyboardShortcutID id, AppSettings& settings,
        ShortcutRecordingValue& recordingID, QWidget* parent = nullptr);
    ~ShortcutRecorderRow() override;

    QString title() const { return m_title; }
    KeyboardShortcutID id() const { return m_id; }
    ShortcutRecorderButton* button() const { return m_button; }
    bool isRecording() const;
    // A refused key press: a short red flash beside the beep, which many desktops never play.
    void showRefusal();
    bool isShowingRefusal() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void toggleRecording();
    void refresh();

    QString m_title;
    KeyboardShortcutID m_id;
    AppSettings& m_settings;
    ShortcutRecordingValue& m_recordingID;
    AppSettings::ObserverId m_observer { 0 };
    QLabel* m_label;
    ShortcutRecorderButton* m_button;
    QTimer* m_refusalTimer;
    bool m_refreshing { false };
};

// The accessibility text of a recorder button.
QString recorderHint();

} // namespace wordloom
