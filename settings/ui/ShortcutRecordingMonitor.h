// SPDX-License-Identifier: MIT
#pragma once

#include "settings/KeyboardShortcut.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;

namespace wordloom {

class AppSettings;
class KeyboardMap;

// Which shortcut row of the Settings window records, if any; the rows and the monitor share it.
class ShortcutRecordingValue final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    std::optional<KeyboardShortcutID> id() const { return m_id; }
    // Announces only real changes, so moving the recording to another row is one change.
    void set(std::optional<KeyboardShortcutID> id);

Q_SIGNALS:
    void changed();

private:
    std::optional<KeyboardShortcutID> m_id;
};

// One key press as recording sees it, in the stored form of chords.
struct RecordedKeyDown {
    // Nothing for a key the key-code table does not know.
    std::optional<std::uint32_t> keyCode;
    // Shift, Control, Option and Command as EventModifierFlag bits.
    std::uint64_t modifierFlags { 0 };
    bool isARepeat { false };
};

// Nothing for the press of a modifier key on its own: a chord is the key pressed with them.
// Without a keyboard map no key is known.
std::optional<RecordedKeyDown> recordedKeyDown(QKeyEvent const& event, KeyboardMap const* keyboard);

// Listens to every key press of the application while a row records, consumes it, and turns
// it into that row's new chord. The global hot keys are off while it listens, so pressing a
// current shortcut records it instead of running it, and the keyboard is grabbed for the
// window of the widget it belongs to, so a chord another program holds reaches it too. The
// grab lasts until every key is up, and the hot keys come back only then: a chord still held
// when it was recorded must not run its new action when its key repeats. (A stored chord
// registers the hot keys at once, so that its failure line shows; the grab keeps them from
// firing.)
class ShortcutRecordingMonitor final : public QObject {
    Q_OBJECT
public:
    struct Services {
        std::function<void()> unregisterHotKeys;
        std::function<void()> registerHotKeys;
        std::function<void()> beep;
        // How presses name their keys; without one every press is refused.
        KeyboardMap const* keyboard { nullptr };
    };

    ShortcutRecordingMonitor(ShortcutRecordingValue& recordingID, AppSettings& settings, Services services,
        QObject* parent = nullptr);
    // Brings the hot keys back if they are still off.
    ~ShortcutRecordingMonitor() override;

    void startMonitoring();
    void stopMonitoring();
    void handleKeyDown(RecordedKeyDown const& keyDown);

    bool isMonitoring() const { return m_monitoring; }

Q_SIGNALS:
    // The press was refused with the alert sound; the row shows it too, since many desktops
    // play no bell.
    void keyRefused(KeyboardShortcutID id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();
    void refuse(KeyboardShortcutID id);
    void grabKeyboard();
    void restoreHotKeysOnceKeysAreUp();
    void restoreHotKeys();

    ShortcutRecordingValue& m_recordingID;
    AppSettings& m_settings;
    Services m_services;
    bool m_monitoring { false };
    bool m_didUnregisterHotKeys { false };
    QPointer<QWidget> m_keyboardGrabber;
    // Polls the keyboard while the hot keys wait for the last key to come up.
    QTimer m_keysUpWatch;
};

} // namespace wordloom
