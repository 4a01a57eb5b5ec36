// SPDX-License-Identifier: MIT
#include "platform/wayland/VirtualKeyboardKeystrokePoster.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <QTimer>

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace wordloom {

namespace {

// evdev key codes.
constexpr std::uint32_t leftControlKey = 29;
constexpr std::uint32_t vKey = 47;
constexpr std::uint32_t xKey = 45;
constexpr std::uint32_t pressed = 1;
constexpr std::uint32_t released = 0;
constexpr std::uint32_t xkbV1Format = 1;

// The US layout as text, the form the protocol takes a keymap in.
std::string usKeymap(std::uint32_t& controlMask)
{
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context)
        return {};
    xkb_rule_names names { "evdev", "pc105", "us", "", "" };
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    std::string text;
    if (keymap) {
        char* written = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        // The string comes from malloc and is ours to free, so it is copied first. When nothing
        // was written, text stays empty, which ensureKeyboard() takes as having no keymap.
        if (written)
            text = written;
        std::free(written);
        xkb_mod_index_t control = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_CTRL);
        // xkb gives the index of a modifier, the protocol wants a bit mask: index 2 becomes 1u <<
        // 2 = 4. A mask of 0 stands for a keymap without Control, and ensureKeyboard() then gives
        // up.
        controlMask = control == XKB_MOD_INVALID ? 0 : 1u << control;
        xkb_keymap_unref(keymap);
    }
    xkb_context_unref(context);
    return text;
}

// Timestamps for the key events. The steady clock does not jump when the wall time is set; the
// cast keeps the low 32 bits, so the value wraps about every 49.7 days.
std::uint32_t milliseconds()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

struct VirtualKeyboardKeystrokePoster::Connection {
    wl_display* display { nullptr };
    wl_registry* registry { nullptr };
    wl_seat* seat { nullptr };
    zwp_virtual_keyboard_manager_v1* manager { nullptr };
    zwp_virtual_keyboard_v1* keyboard { nullptr };
    std::uint32_t controlMask { 0 };

    // The proxies go before the display, since their destroy requests need its connection. Each is
    // checked for null because connect() may give up halfway and ensureKeyboard() may never have
    // run.
    ~Connection()
    {
        if (keyboard)
            zwp_virtual_keyboard_v1_destroy(keyboard);
        if (manager)
            zwp_virtual_keyboard_manager_v1_destroy(manager);
        if (seat)
            wl_seat_destroy(seat);
        if (registry)
            wl_registry_destroy(registry);
        if (display)
            wl_display_disconnect(display);
    }

    // A keyboard of our own on the seat, with its keymap; made at the first keystroke.
    bool ensureKeyboard()
    {
        if (keyboard)
            return true;
        auto keymap = usKeymap(controlMask);
        if (keymap.empty() || controlMask == 0)
            return false;
        int fd = ::memfd_create("wordloom-keymap", MFD_CLOEXEC);
        if (fd < 0)
            return false;
        // The terminating NUL counts in the size announced to the compositor: 1000 bytes of text
        // make a write of 1001. After a short write keyboard stays null, so the next call starts
        // again from the keymap.
        bool written
            = ::write(fd, keymap.c_str(), keymap.size() + 1) == static_cast<ssize_t>(keymap.size() + 1);
        if (written) {
            keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat);
            // The client library duplicates the descriptor when it queues this request, so ours
            // can be closed before the roundtrip below.
            zwp_virtual_keyboard_v1_keymap(
                keyboard, xkbV1Format, fd, static_cast<std::uint32_t>(keymap.size() + 1));
        }
        ::close(fd);
        if (!written || wl_display_roundtrip(display) < 0)
            return false;
        // The focused client hears of the new keyboard and its keymap before the first key.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return true;
    }

    bool sendControlChord(std::uint32_t key)
    {
        if (!ensureKeyboard())
            return false;
        // The flush sends each event now rather than with the closing roundtrip, so that the
        // pauses really space the keys out. Four calls make a chord block the calling thread for
        // at least 80 ms.
        auto press = [this](std::uint32_t code, std::uint32_t state) {
            zwp_virtual_keyboard_v1_key(keyboard, milliseconds(), code, state);
            wl_display_flush(display);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        };
        press(leftControlKey, pressed);
        // Modifier state is a request of its own beside the key events. The mask goes out before
        // the letter so that it arrives as a Ctrl chord, and is cleared at the end so that Control
        // does not stay in force.
        zwp_virtual_keyboard_v1_modifiers(keyboard, controlMask, 0, 0, 0);
        press(key, pressed);
        press(key, released);
        press(leftControlKey, released);
        zwp_virtual_keyboard_v1_modifiers(keyboard, 0, 0, 0, 0);
        // Returns once the compositor has handled the requests before it. True says no more than
        // that; whether the focused window acted on the chord is not known here.
        return wl_display_roundtrip(display) >= 0;
    }
};

namespace {

void registryGlobal(
    void* data, wl_registry* registry, std::uint32_t name, char const* interface, std::uint32_t)
{
    auto* connection = static_cast<VirtualKeyboardKeystrokePoster::Connection*>(data);
    // Of several seats the first one announced is kept.
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !connection->seat)
        connection->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        connection->manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
}

void registryGlobalRemove(void*, wl_registry*, std::uint32_t) { }

wl_registry_listener const registryListener { .global = registryGlobal,
    .global_remove = registryGlobalRemove };

} // namespace

std::unique_ptr<VirtualKeyboardKeystrokePoster> VirtualKeyboardKeystrokePoster::connect()
{
    auto connection = std::make_unique<Connection>();
    connection->display = wl_display_connect(nullptr);
    if (!connection->display)
        return nullptr;
    connection->registry = wl_display_get_registry(connection->display);
    // The callback gets a raw pointer to the Connection. Moving the unique_ptr into the poster
    // later leaves the object itself where it is.
    wl_registry_add_listener(connection->registry, &registryListener, connection.get());
    // The globals are announced during this roundtrip, which is what fills in seat and manager. On
    // an early return ~Connection() releases whatever had been made.
    if (wl_display_roundtrip(connection->display) < 0 || !connection->seat || !connection->manager)
        return nullptr;
    return std::unique_ptr<VirtualKeyboardKeystrokePoster>(
        new VirtualKeyboardKeystrokePoster(std::move(connection)));
}

VirtualKeyboardKeystrokePoster::VirtualKeyboardKeystrokePoster(std::unique_ptr<Connection> connection)
    : m_connection(std::move(connection))
{
}

VirtualKeyboardKeystrokePoster::~VirtualKeyboardKeystrokePoster() = default;

void VirtualKeyboardKeystrokePoster::postPasteKeystroke(std::function<void(bool posted)> done)
{
    post(vKey, std::move(done));
}

void VirtualKeyboardKeystrokePoster::postCutKeystroke(std::function<void(bool posted)> done)
{
    post(xKey, std::move(done));
}

bool VirtualKeyboardKeystrokePoster::sendControlChord(std::uint32_t evdevKey)
{
    return m_connection->sendControlChord(evdevKey);
}

void VirtualKeyboardKeystrokePoster::post(std::uint32_t evdevKey, std::function<void(bool posted)> done)
{
    // Needs a running Qt event loop. As this is the timer's context, destroying the poster first
    // cancels the keystroke, and done is then never called.
    QTimer::singleShot(releaseDelayMs, this, [this, evdevKey, done = std::move(done)] {
        bool posted = sendControlChord(evdevKey);
        if (done)
            done(posted);
    });
}

} // namespace wordloom
