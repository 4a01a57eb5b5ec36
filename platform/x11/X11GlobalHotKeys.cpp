// SPDX-License-Identifier: MIT
#include "platform/x11/X11GlobalHotKeys.h"

#include "platform/x11/KeyGrabs.h"
#include "platform/x11/KeySymbols.h"
#include "platform/x11/Xcb.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb_keysyms.h>
// The XKB header names a field after a C++ keyword.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
// Provides global hot keys on X11 by passively grabbing keys on the root window over Qt's own
// connection. installHandler must come first, because it builds the state that registration works
// on: the keyboard map, the lock modifiers and the table of chords. A registered chord is turned
// into a set of exact grabs, and the native event filter matches incoming presses against them,
// suppresses auto-repeat and calls the handler. When the keyboard map changes, the filter
// schedules one pass that recomputes the grabs and reports chords that could not be taken again.
#define explicit xcb_explicit
#include <xcb/xkb.h>
#undef explicit
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

#include <cstdlib>
#include <map>
#include <vector>

namespace wordloom {

namespace {

constexpr xcb_keysym_t keysymNumLock = 0xff7f;
constexpr xcb_keysym_t keysymScrollLock = 0xff14;

using xcb::qtConnection;
using xcb::Reply;

// Qt's connection was opened for the screen DISPLAY names.
xcb_window_t rootWindow(xcb_connection_t* connection)
{
    int screenNumber = 0;
    char* host = nullptr;
    int display = 0;
    // A non-zero result means the name was parsed, and the host string is then ours to free. On
    // failure the screen number stays 0.
    if (xcb_parse_display(nullptr, &host, &display, &screenNumber) != 0)
        std::free(host);
    auto* screen = xcb::screenNumbered(connection, screenNumber);
    return screen ? screen->root : xcb_window_t { XCB_NONE };
}

} // namespace

// All that exists only once a handler has been installed. The connection is borrowed from Qt and
// is not closed here; the symbol table is owned.
struct X11GlobalHotKeys::State {
    struct Chord {
        HotKeyIdentity identity;
        // The keysym is kept rather than keycodes, because keycodes belong to one keyboard map and
        // are looked up again when it changes.
        xcb_keysym_t keysym { 0 };
        std::uint16_t modifiers { 0 };
        // What is grabbed right now; empty when the chord lost its key in a new map.
        std::vector<KeyGrab> grabs;
    };

    xcb_connection_t* connection { nullptr };
    xcb_window_t root { XCB_NONE };
    xcb_key_symbols_t* symbols { nullptr };
    std::uint8_t xkbFirstEvent { 0 };
    LockModifiers locks;
    PressHandler handler;
    std::map<Registration, Chord> chords;
    Registration nextRegistration { 1 };
    // Auto-repeat: the chord's key while it is held, and when a key was last released (a
    // server without detectable auto-repeat sends a release and a press of the same moment).
    xcb_keycode_t heldKeycode { 0 };
    xcb_keycode_t releasedKeycode { 0 };
    xcb_timestamp_t releaseTime { 0 };

    ~State()
    {
        if (symbols)
            xcb_key_symbols_free(symbols);
    }

    void loadKeyboardMap()
    {
        if (symbols)
            xcb_key_symbols_free(symbols);
        symbols = xcb_key_symbols_alloc(connection);
        // Must follow the allocation above: lockMaskOf finds its keycodes through symbols.
        locks = { lockMaskOf(keysymNumLock), lockMaskOf(keysymScrollLock) };
    }

    // One keysym may sit on several physical keys, or on none, which gives an empty list. The
    // library's array ends with XCB_NO_SYMBOL.
    std::vector<std::uint8_t> keycodesOf(xcb_keysym_t keysym) const
    {
        std::vector<std::uint8_t> result;
        Reply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, keysym));
        for (auto const* code = codes.get(); code && *code != XCB_NO_SYMBOL; ++code)
            result.push_back(*code);
        return result;
    }

    // The modifier bit whose keys include this keysym's keys; read from the map, since NumLock
    // is Mod2 only by custom.
    std::uint16_t lockMaskOf(xcb_keysym_t keysym) const
    {
        auto keycodes = keycodesOf(keysym);
        Reply<xcb_get_modifier_mapping_reply_t> mapping(
            xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
        if (!mapping || keycodes.empty())
            return 0;
        auto const* keys = xcb_get_modifier_mapping_keycodes(mapping.get());
        int perModifier = mapping->keycodes_per_modifier;
        // The mapping is a flat array of eight rows, Shift, Lock, Control and Mod1 to Mod5, each
        // perModifier keycodes long. A NumLock key found in row 4 gives 1 << 4 = 0x10, which is
        // Mod2.
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int i = 0; i < perModifier; ++i) {
                auto key = keys[modifier * perModifier + i];
                // Keycode 0 fills the unused slots of a row.
                if (key != 0 && std::ranges::find(keycodes, key) != keycodes.end())
                    return static_cast<std::uint16_t>(1u << modifier);
            }
        }
        return 0;
    }

    std::vector<KeyGrab> plannedGrabs(Chord const& chord) const
    {
        return keyGrabsFor(keycodesOf(chord.keysym), chord.modifiers, locks);
    }

    // All or nothing: a BadAccess on any variant releases the variants that were taken.
    bool grabAll(std::vector<KeyGrab> const& grabs)
    {
        // All requests are sent before the first answer is awaited, so the whole set costs about
        // one round trip. A key with three separate lock bits already needs 2 * 2 * 2 = 8 grabs.
        std::vector<xcb_void_cookie_t> cookies;
        for (auto const& grab : grabs) {
            cookies.push_back(xcb_grab_key_checked(
                connection, 0, root, grab.modifiers, grab.keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
        std::vector<KeyGrab> taken;
        for (std::size_t i = 0; i < grabs.size(); ++i) {
            // xcb_request_check gives null on success, so any error object means this variant was
            // refused.
            if (Reply<xcb_generic_error_t> error { xcb_request_check(connection, cookies[i]) })
                continue;
            taken.push_back(grabs[i]);
        }
        // An empty list would pass as a success here, which is why both callers test for one
        // first.
        if (taken.size() == grabs.size())
            return true;
        ungrab(taken);
        return false;
    }

    void ungrab(std::vector<KeyGrab> const& grabs)
    {
        for (auto const& grab : grabs)
            xcb_ungrab_key(connection, grab.keycode, root, grab.modifiers);
        // No reply is awaited, so without the flush the requests could linger in the output buffer
        // and the keys stay grabbed.
        xcb_flush(connection);
    }

    Chord const* chordForPress(xcb_keycode_t keycode, std::uint16_t state) const
    {
        // With NumLock on Mod2, a state of 0x51 is reduced to 0x41 and so matches a chord stored
        // as Command with Shift.
        auto modifiers = chordModifiersOfState(state, locks);
        for (auto const& [registration, chord] : chords) {
            if (chord.modifiers != modifiers)
                continue;
            for (auto const& grab : chord.grabs) {
                if (grab.keycode == keycode)
                    return &chord;
            }
        }
        return nullptr;
    }
};

X11GlobalHotKeys::X11GlobalHotKeys(QObject* parent)
    : QObject(parent)
{
}

// The connection is Qt's and can outlive this object, so the server would keep the grabs if they
// were not released here.
X11GlobalHotKeys::~X11GlobalHotKeys()
{
    removeHandler();
    if (m_state) {
        for (auto const& [registration, chord] : m_state->chords)
            m_state->ungrab(chord.grabs);
    }
}

// Under Wayland an X client sees key presses only while an X window has the focus, so a grab would
// not be global even though the xcb platform is running.
bool X11GlobalHotKeys::sessionSupportsGrabs()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !qtConnection())
        return false;
    return qEnvironmentVariable("XDG_SESSION_TYPE") != QLatin1String("wayland")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool X11GlobalHotKeys::installHandler(PressHandler handler)
{
    if (!sessionSupportsGrabs())
        return false;
    if (!m_state) {
        m_state = std::make_unique<State>();
        m_state->connection = qtConnection();
        m_state->root = rootWindow(m_state->connection);
        if (auto const* xkb = xcb_get_extension_data(m_state->connection, &xcb_xkb_id); xkb && xkb->present) {
            m_state->xkbFirstEvent = xkb->first_event;
            // A held chord then repeats as presses alone, with no release in between.
            xcb_discard_reply(m_state->connection,
                xcb_xkb_per_client_flags(m_state->connection, XCB_XKB_ID_USE_CORE_KBD,
                    XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                    XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0)
                    .sequence);
        }
        // Needs the connection set above, and must run before any chord is registered, since
        // planning grabs reads both the symbols and the locks.
        m_state->loadKeyboardMap();
    }
    // A set handler doubles as the sign that the filter is installed, so a later call only
    // replaces the handler.
    if (!m_state->handler)
        QCoreApplication::instance()->installNativeEventFilter(this);
    m_state->handler = std::move(handler);
    return true;
}

// Stops delivery only: the chords and their grabs remain until they are unregistered or the object
// is destroyed. A second call does nothing.
void X11GlobalHotKeys::removeHandler()
{
    if (!m_state || !m_state->handler)
        return;
    m_state->handler = nullptr;
    if (auto* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

// Gives nothing before installHandler has succeeded, for a key code without a keysym, for a key
// the current map lacks, or when the server refuses a grab. The chord is stored only after all its
// grabs are held.
std::optional<GlobalHotKeys::Registration> X11GlobalHotKeys::registerHotKey(
    std::uint32_t keyCode, std::uint32_t carbonModifiers, HotKeyIdentity identity)
{
    if (!m_state)
        return std::nullopt;
    auto keysym = keysymForKeyCode(keyCode);
    if (!keysym)
        return std::nullopt;
    State::Chord chord { identity, *keysym, xModifiersForCarbonModifiers(carbonModifiers), {} };
    auto grabs = m_state->plannedGrabs(chord);
    if (grabs.empty() || !m_state->grabAll(grabs))
        return std::nullopt;
    chord.grabs = std::move(grabs);
    // Numbers start at 1 and are not handed out again after unregistering, so an old one cannot
    // hit a newer chord.
    auto registration = m_state->nextRegistration++;
    m_state->chords.emplace(registration, std::move(chord));
    return registration;
}

void X11GlobalHotKeys::setLossHandler(LossHandler handler)
{
    m_lossHandler = std::move(handler);
}

void X11GlobalHotKeys::unregisterHotKey(Registration registration)
{
    if (!m_state)
        return;
    auto chord = m_state->chords.find(registration);
    if (chord == m_state->chords.end())
        return;
    m_state->ungrab(chord->second.grabs);
    m_state->chords.erase(chord);
}

// Returns false on every path, so Qt goes on to process each event itself.
bool X11GlobalHotKeys::nativeEventFilter(QByteArray const& eventType, void* message, qintptr*)
{
    if (!m_state || eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit only flags events sent through SendEvent; the type is in the other seven.
    auto type = event->response_type & ~0x80;
    auto& state = *m_state;

    if (type == XCB_KEY_PRESS) {
        auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
        // Grabs are made on the root window and report it as the event window; presses delivered
        // to other windows are ordinary typing.
        if (press->event != state.root)
            return false;
        auto const* chord = state.chordForPress(press->detail, press->state);
        if (!chord)
            return false;
        // Two forms of repeat: a press while the key is still held, or one with the same key and
        // time as the last release. A release and press both at 5000 are a repeat; a press at 5080
        // is a new stroke.
        bool repeat = press->detail == state.heldKeycode
            || (press->detail == state.releasedKeycode && press->time == state.releaseTime);
        // Set for repeats too: the release before such a press cleared it, and the next release is
        // recorded only if it matches the held key.
        state.heldKeycode = press->detail;
        if (!repeat && state.handler)
            state.handler(chord->identity);
        // Qt still sees the press (no window of its own takes it), which dates its later
        // requests by the user's keystroke.
        return false;
    }
    if (type == XCB_KEY_RELEASE) {
        auto* release = reinterpret_cast<xcb_key_release_event_t*>(event);
        if (release->detail == state.heldKeycode) {
            state.heldKeycode = 0;
            state.releasedKeycode = release->detail;
            state.releaseTime = release->time;
        }
        return false;
    }
    // A pointer mapping concerns mouse buttons and leaves the grabs valid.
    bool keyboardMapChanged = type == XCB_MAPPING_NOTIFY
        && reinterpret_cast<xcb_mapping_notify_event_t*>(event)->request != XCB_MAPPING_POINTER;
    // All XKB events share this one response type; 0 means the extension is absent.
    if (state.xkbFirstEvent != 0 && type == state.xkbFirstEvent) {
        // The XKB event's own kind sits in the byte after the response type.
        auto xkbType = reinterpret_cast<std::uint8_t const*>(event)[1];
        keyboardMapChanged = xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY;
    }
    if (keyboardMapChanged && !m_regrabScheduled) {
        // One layout switch sends several notices; the map is read once they are all in.
        m_regrabScheduled = true;
        // Zero delay runs the pass from the event loop, after this filter has returned. With this
        // object as context, the call is dropped if the object is destroyed first.
        QTimer::singleShot(0, this, [this] { regrabAfterMappingChange(); });
    }
    return false;
}

void X11GlobalHotKeys::regrabAfterMappingChange()
{
    // Cleared first, so that a notice arriving later can schedule another pass.
    m_regrabScheduled = false;
    if (!m_state)
        return;
    m_state->loadKeyboardMap();
    std::vector<Registration> lost;
    for (auto& [registration, chord] : m_state->chords) {
        auto planned = m_state->plannedGrabs(chord);
        // Chords whose keycodes and lock variants came out the same keep their grabs without a
        // gap.
        if (planned == chord.grabs)
            continue;
        m_state->ungrab(chord.grabs);
        chord.grabs.clear();
        // The chord stays registered without grabs and no loss is reported; a later map that has
        // the key again yields a new plan and it is grabbed then.
        if (planned.empty())
            continue;
        if (m_state->grabAll(planned))
            chord.grabs = std::move(planned);
        else
            lost.push_back(registration);
    }
    // Told after the pass: the handler may unregister what it hears of.
    for (auto registration : lost) {
        if (m_lossHandler)
            m_lossHandler(registration);
    }
}

} // namespace wordloom
