// SPDX-License-Identifier: MIT
#include "settings/ui/ShortcutRecordingMonitor.h"

#include "platform/KeyboardMap.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <chrono>

namespace wordloom {

namespace {

// Turns key presses into a new chord while a shortcut is being recorded. A change of the shared
// recording value starts or stops the monitor; while it runs, an application-wide event filter
// translates each press with recordedKeyDown() and hands it to handleKeyDown(), which stores a
// chord, cancels, restores the default or refuses. Ending a recording only clears the shared
// value, and the change signal then leads to stopMonitoring(). The keyboard grab and the hot keys
// are given back together in restoreHotKeys(), after the keys have come up.
constexpr std::uint32_t escapeKeyCode = 53;
constexpr std::uint32_t deleteKeyCode = 51;
constexpr std::uint32_t forwardDeleteKeyCode = 117;
// Shift is left out on purpose: Shift with a letter is ordinary typing, so a chord needs one of
// these three.
constexpr std::uint64_t qualifyingModifiers
    = EventModifierFlag::command | EventModifierFlag::control | EventModifierFlag::option;

std::uint64_t eventModifierFlags(Qt::KeyboardModifiers modifiers)
{
    std::uint64_t flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= EventModifierFlag::shift;
    if (modifiers & Qt::ControlModifier)
        flags |= EventModifierFlag::control;
    if (modifiers & Qt::AltModifier)
        flags |= EventModifierFlag::option;
    // Qt reports the Super key as Meta on X11.
    if (modifiers & Qt::MetaModifier)
        flags |= EventModifierFlag::command;
    return flags;
}

bool anyKeyIsDown(KeyboardMap const* keyboard)
{
    // Without a keyboard map no key counts as down, so the hot keys come back without waiting.
    return keyboard && keyboard->anyKeyIsDown();
}

} // namespace

void ShortcutRecordingValue::set(std::optional<KeyboardShortcutID> id)
{
    if (m_id == id)
        return;
    // Stored before the signal, since the listeners read id() again to learn the new state.
    m_id = id;
    Q_EMIT changed();
}

std::optional<RecordedKeyDown> recordedKeyDown(QKeyEvent const& event, KeyboardMap const* keyboard)
{
    MappedKey const key
        = keyboard ? keyboard->mappedKey(event.nativeScanCode(), event.nativeVirtualKey()) : MappedKey {};
    if (key.isModifier)
        return std::nullopt;
    // Qt's own key names catch modifier keys that the map has not marked, also when there is no
    // map.
    switch (event.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_AltGr:
        return std::nullopt;
    default:
        break;
    }
    RecordedKeyDown keyDown;
    // May be empty for an unknown key. The press is still returned, so that it gets refused aloud
    // and not silently dropped.
    keyDown.keyCode = key.keyCode;
    keyDown.modifierFlags = eventModifierFlags(event.modifiers());
    keyDown.isARepeat = event.isAutoRepeat();
    return keyDown;
}

ShortcutRecordingMonitor::ShortcutRecordingMonitor(
    ShortcutRecordingValue& recordingID, AppSettings& settings, Services services, QObject* parent)
    : QObject(parent)
    , m_recordingID(recordingID)
    , m_settings(settings)
    , m_services(std::move(services))
{
    using namespace std::chrono_literals;
    m_keysUpWatch.setInterval(20ms);
    connect(&m_keysUpWatch, &QTimer::timeout, this, [this] {
        if (!anyKeyIsDown(m_services.keyboard))
            restoreHotKeys();
    });
    connect(&m_recordingID, &ShortcutRecordingValue::changed, this, &ShortcutRecordingMonitor::update);
    // Picks up a recording that was already on before the signal was connected.
    update();
}

ShortcutRecordingMonitor::~ShortcutRecordingMonitor()
{
    // May leave the watch running if a key is still held, which is why it is checked afterwards.
    stopMonitoring();
    // Going away, it cannot wait for the keys.
    if (m_keysUpWatch.isActive())
        restoreHotKeys();
}

void ShortcutRecordingMonitor::update()
{
    if (m_recordingID.id())
        startMonitoring();
    else
        stopMonitoring();
}

void ShortcutRecordingMonitor::startMonitoring()
{
    // Moving the recording from one row to another also ends up here; the filter, the grab and the
    // disabled hot keys simply stay.
    if (m_monitoring)
        return;
    // Still waiting for the keys of the last recording to come up, the hot keys are off.
    if (m_keysUpWatch.isActive())
        m_keysUpWatch.stop();
    else if (m_services.unregisterHotKeys)
        m_services.unregisterHotKeys();
    // Set even when there was no callback to run, because the same path on stopping also releases
    // the keyboard.
    m_didUnregisterHotKeys = true;
    // On the application, so a key press is seen before any window or control gets it.
    qApp->installEventFilter(this);
    grabKeyboard();
    m_monitoring = true;
}

void ShortcutRecordingMonitor::stopMonitoring()
{
    if (m_monitoring) {
        qApp->removeEventFilter(this);
        m_monitoring = false;
    }
    if (m_didUnregisterHotKeys) {
        // Cleared first, so a second stop, such as the destructor's, does not restore again.
        m_didUnregisterHotKeys = false;
        restoreHotKeysOnceKeysAreUp();
    }
}

void ShortcutRecordingMonitor::grabKeyboard()
{
    // An active grab outranks the passive grabs of other programs' global shortcuts.
    auto* widget = qobject_cast<QWidget*>(parent());
    // Qt grabs the keyboard only for a visible widget. Without the grab, recording still works for
    // presses that reach this application.
    if (!widget || !widget->isVisible())
        return;
    widget->grabKeyboard();
    m_keyboardGrabber = widget;
}

void ShortcutRecordingMonitor::restoreHotKeysOnceKeysAreUp()
{
    if (anyKeyIsDown(m_services.keyboard))
        m_keysUpWatch.start();
    else
        restoreHotKeys();
}

void ShortcutRecordingMonitor::restoreHotKeys()
{
    m_keysUpWatch.stop();
    // The guarded pointer is null if the widget was destroyed while the keys were held.
    if (QWidget* widget = m_keyboardGrabber)
        widget->releaseKeyboard();
    m_keyboardGrabber = nullptr;
    if (m_services.registerHotKeys)
        m_services.registerHotKeys();
}

bool ShortcutRecordingMonitor::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Accepted, no shortcut of the program fires; the press then arrives as a KeyPress.
        event->accept();
        return true;
    case QEvent::KeyPress: {
        // Qt hands one press to the window and then to the widget that has the focus.
        if (!watched->isWidgetType())
            return false;
        auto const& keyEvent = static_cast<QKeyEvent const&>(*event);
        if (auto keyDown = recordedKeyDown(keyEvent, m_services.keyboard))
            handleKeyDown(*keyDown);
        // Consumed even if it was only a modifier; otherwise Escape, for one, would also close the
        // dialog.
        return true;
    }
    case QEvent::KeyRelease:
        // The presses were swallowed, so the widgets must not get the releases that belong to
        // them.
        return watched->isWidgetType();
    default:
        return false;
    }
}

void ShortcutRecordingMonitor::handleKeyDown(RecordedKeyDown const& keyDown)
{
    std::optional<KeyboardShortcutID> id = m_recordingID.id();
    // Repeats are skipped, so holding down a refused key sounds the alert once.
    if (!id || keyDown.isARepeat)
        return;
    // Escape and the two delete keys are tested before the modifiers, so they keep their meaning
    // with modifiers held and cannot be recorded. An empty key code equals none of them and goes
    // on to the refusal.
    if (keyDown.keyCode == escapeKeyCode) {
        m_recordingID.set(std::nullopt);
        return;
    }
    if (keyDown.keyCode == deleteKeyCode || keyDown.keyCode == forwardDeleteKeyCode) {
        m_settings.setShortcut(defaultChord(*id), *id);
        m_recordingID.set(std::nullopt);
        return;
    }
    // Shift+A leaves 0 under the mask and is refused; Control+Shift+A keeps the control bit and
    // goes on.
    if ((keyDown.modifierFlags & qualifyingModifiers) == 0 || !keyDown.keyCode) {
        refuse(*id);
        return;
    }
    auto chord = chordForKeyPress(*keyDown.keyCode, keyDown.modifierFlags);
    // A chord the settings turn down is refused like an unusable key. The recording stays on, so
    // the user can try another at once.
    if (!chord || !m_settings.setShortcut(*chord, *id)) {
        refuse(*id);
        return;
    }
    m_recordingID.set(std::nullopt);
}

void ShortcutRecordingMonitor::refuse(KeyboardShortcutID id)
{
    if (m_services.beep)
        m_services.beep();
    else
        QApplication::beep();
    Q_EMIT keyRefused(id);
}

} // namespace wordloom
