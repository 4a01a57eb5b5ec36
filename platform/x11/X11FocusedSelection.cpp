// SPDX-License-Identifier: MIT
#include "platform/x11/X11FocusedSelection.h"

#include "platform/Pasteboard.h"
#include "platform/x11/X11ClipboardTargets.h"
#include "platform/x11/X11SelectionReader.h"
#include "platform/x11/Xcb.h"

#include <QClipboard>
#include <QGuiApplication>

#include <xcb/res.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace wordloom {
namespace {

// Who made a window: the client's resource base, and its process id when the server knows it
// (local clients only).
struct ClientIdentity {
    std::uint32_t base { 0 };
    // Zero means unknown, so two zeros must not count as the same process.
    std::uint32_t pid { 0 };
};

// WM_CLASS names (instance or class, compared without case) of terminal emulators; any name
// containing "terminal" counts as well.
constexpr std::string_view terminalClasses[] = { "xterm", "uxterm", "lxterm", "koi8rxterm", "rxvt", "urxvt",
    "urxvt-unicode", "rxvt-unicode", "aterm", "eterm", "kterm", "mlterm", "st", "st-256color", "stterm",
    "alacritty", "kitty", "foot", "footclient", "wezterm", "org.wezfurlong.wezterm", "konsole",
    "org.kde.konsole", "yakuake", "guake", "tilda", "tilix", "com.gexperts.tilix", "terminator", "sakura",
    "terminology", "termite", "kgx", "org.gnome.console", "ptyxis", "org.gnome.ptyxis", "blackbox",
    "com.raggesilver.blackbox", "contour", "cool-retro-term", "hyper", "tabby", "rio", "zutty" };

bool isTerminalClass(std::string_view name)
{
    std::string lower(name);
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("terminal") != std::string::npos
        || std::ranges::find(terminalClasses, std::string_view(lower)) != std::end(terminalClasses);
}

} // namespace

struct X11FocusedSelection::Connection {
    xcb::Connection own;
    xcb_connection_t* xcb { own.get() };
    xcb_window_t root { own.root() };
    xcb_atom_t activeWindow { XCB_NONE };
    xcb_atom_t supportingWmCheck { XCB_NONE };
    bool hasResourceExtension { false };

    bool open()
    {
        if (!own.isOpen())
            return false;
        // Version 1.2 is the first that names a resource's client.
        auto versionCookie = xcb_res_query_version(xcb, 1, 2);
        std::array<std::string_view, 2> const names { "_NET_ACTIVE_WINDOW", "_NET_SUPPORTING_WM_CHECK" };
        std::array<xcb_atom_t, names.size()> atoms {};
        xcb::internAtoms(xcb, names, atoms);
        activeWindow = atoms[0];
        supportingWmCheck = atoms[1];
        xcb::Reply<xcb_res_query_version_reply_t> version(
            xcb_res_query_version_reply(xcb, versionCookie, nullptr));
        hasResourceExtension = version
            && (version->server_major > 1 || (version->server_major == 1 && version->server_minor >= 2));
        return activeWindow != XCB_NONE;
    }

    // The instance and class names of the window, or of the nearest ancestor that has them
    // (a widget owning the selection sits inside its top-level window); empty when none does.
    std::vector<std::string> classNames(xcb_window_t window)
    {
        constexpr int maximumDepth = 16;
        for (int depth = 0; depth < maximumDepth && window != XCB_NONE && window != root; ++depth) {
            xcb::Reply<xcb_get_property_reply_t> property(xcb_get_property_reply(
                xcb, xcb_get_property(xcb, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
            if (property && xcb_get_property_value_length(property.get()) > 0) {
                std::string_view value(static_cast<char const*>(xcb_get_property_value(property.get())),
                    static_cast<std::size_t>(xcb_get_property_value_length(property.get())));
                std::vector<std::string> names;
                for (std::size_t start = 0; start < value.size();) {
                    auto end = value.find('\0', start);
                    if (end == std::string_view::npos)
                        end = value.size();
                    names.emplace_back(value.substr(start, end - start));
                    start = end + 1;
                }
                return names;
            }
            xcb::Reply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(xcb, xcb_query_tree(xcb, window), nullptr));
            if (!tree)
                return {};
            window = tree->parent;
        }
        return {};
    }

    std::string name(xcb_window_t window)
    {
        xcb::Reply<xcb_get_property_reply_t> property(xcb_get_property_reply(xcb,
            xcb_get_property(xcb, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr));
        if (!property)
            return {};
        return { static_cast<char const*>(xcb_get_property_value(property.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(property.get())) };
    }

    bool isTerminal(xcb_window_t window) { return std::ranges::any_of(classNames(window), isTerminalClass); }

    std::optional<ClientIdentity> identify(xcb_window_t window)
    {
        if (!hasResourceExtension || window == XCB_NONE)
            return std::nullopt;
        xcb_res_client_id_spec_t query { window,
            XCB_RES_CLIENT_ID_MASK_CLIENT_XID | XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID };
        xcb::Reply<xcb_res_query_client_ids_reply_t> reply(
            xcb_res_query_client_ids_reply(xcb, xcb_res_query_client_ids(xcb, 1, &query), nullptr));
        if (!reply)
            return std::nullopt;
        ClientIdentity identity;
        for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem > 0;
             xcb_res_client_id_value_next(&it)) {
            auto const* value = it.data;
            // The answer names the client it describes (the value opens with the query it
            // answers); a process id comes as the value.
            auto const& answered = *reinterpret_cast<xcb_res_client_id_spec_t const*>(value);
            if (answered.mask & XCB_RES_CLIENT_ID_MASK_CLIENT_XID)
                identity.base = answered.client;
            if ((answered.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)
                && xcb_res_client_id_value_value_length(value) >= 1)
                identity.pid = *xcb_res_client_id_value_value(value);
        }
        if (identity.base == 0)
            return std::nullopt;
        return identity;
    }
};

X11FocusedSelection::X11FocusedSelection()
    : m_reader(std::make_unique<X11SelectionReader>(X11SelectionReader::Selection::primary))
{
    m_reader->setDeadlines(readLimit, readLimit);
}

X11FocusedSelection::~X11FocusedSelection() = default;

// Keeps one connection across calls and replaces it once xcb reports an error on it. After a
// failed open nothing is kept, so the next call tries again. A later call may destroy the object
// returned here, so callers ask anew instead of storing the pointer.
X11FocusedSelection::Connection* X11FocusedSelection::connection()
{
    if (m_connection && !xcb_connection_has_error(m_connection->xcb))
        return m_connection.get();
    m_connection = std::make_unique<Connection>();
    if (!m_connection->open())
        m_connection.reset();
    return m_connection.get();
}

std::uint32_t X11FocusedSelection::activeWindow()
{
    auto* c = connection();
    return c ? rootWindowProperty(c->activeWindow) : 0;
}

std::uint32_t X11FocusedSelection::rootWindowProperty(std::uint32_t property)
{
    auto* c = connection();
    return c ? xcb::windowProperty(c->xcb, c->root, property) : 0;
}

bool X11FocusedSelection::sameClient(std::uint32_t window, std::uint32_t otherWindow)
{
    auto* c = connection();
    if (!c)
        return false;
    auto one = c->identify(window);
    auto other = c->identify(otherWindow);
    // Two windows with different bases but pid 812 on both match by process; with pid 0 on both
    // they do not.
    if (!one || !other)
        return false;
    // A program may keep more than one connection; its process is then what ties them together.
    return one->base == other->base || (one->pid != 0 && one->pid == other->pid);
}

std::optional<std::u16string> X11FocusedSelection::selectedText()
{
    auto owner = m_reader->owner();
    if (!owner || *owner == 0)
        return std::nullopt;
    auto const active = activeWindow();
    bool ownerHasFocus = active != 0 ? sameClient(*owner, active) : bridgedFromWayland(*owner);
    if (!ownerHasFocus)
        return std::nullopt;
    // Our own selection (a field of the Settings window) is answered by the toolkit: asking
    // over the wire would wait for an event loop that is busy waiting for us.
    if (ownedByThisProgram(*owner)) {
        auto text = QGuiApplication::clipboard()->text(QClipboard::Selection);
        if (text.isNull())
            return std::nullopt;
        return std::u16string(
            reinterpret_cast<char16_t const*>(text.utf16()), static_cast<std::size_t>(text.size()));
    }
    return readText();
}

// With a native window in front of a Wayland session no X window is active, and the
// compositor, as XWayland's window manager, holds the X selection for the Wayland one. That
// one only the focused client can have set (with the serial of the user's own input), so it
// stands where the owner check stands on X11. A selection an X client left behind is still
// refused.
bool X11FocusedSelection::bridgedFromWayland(std::uint32_t owner)
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    auto* c = connection();
    auto windowManager = c ? rootWindowProperty(c->supportingWmCheck) : 0;
    return windowManager != 0 && sameClient(owner, windowManager);
}

bool X11FocusedSelection::focusIsOnATerminal()
{
    auto* c = connection();
    if (!c)
        return false;
    auto owner = m_reader->owner();
    return c->isTerminal(activeWindow()) || (owner && *owner != 0 && c->isTerminal(*owner));
}

bool X11FocusedSelection::stillSelected(std::u16string const& text)
{
    auto* c = connection();
    auto owner = m_reader->owner();
    if (!c || !owner || *owner == 0)
        return false;
    // Qt keeps offering its last selection after the selection is gone, and names the window
    // that does so.
    if (c->name(*owner).starts_with("Qt Selection Owner"))
        return false;
    return selectedText() == text;
}

bool X11FocusedSelection::ownedByThisProgram(std::uint32_t window)
{
    auto* qt = xcb::qtConnection();
    if (!qt || !connection())
        return false;
    auto const* setup = xcb_get_setup(qt);
    return (window & ~setup->resource_id_mask) == setup->resource_id_base;
}

std::optional<std::u16string> X11FocusedSelection::readText()
{
    // The targets and the text share the one second.
    m_reader->beginRead();
    auto list = m_reader->targets();
    if (list.status != X11SelectionReader::Status::answered)
        return std::nullopt;
    for (auto const& target : targetsForPasteboardType(PasteboardType::string, list.targets)) {
        auto converted = m_reader->convert(target);
        // A timeout ends the whole read, since the remaining targets would ask the same stalled
        // owner. A refusal, or bytes that do not decode, only moves on to the next target.
        if (converted.status == X11SelectionReader::Status::timedOut)
            return std::nullopt;
        if (converted.status != X11SelectionReader::Status::answered)
            continue;
        if (auto text = decodeTextTarget(target, converted.propertyType, converted.bytes))
            return text;
    }
    return std::nullopt;
}

} // namespace wordloom
