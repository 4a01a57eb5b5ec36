// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wordloom {

// Type identifiers as the rest of the program speaks them; the X11 adapter maps MIME types
// onto these.
namespace PasteboardType {
inline constexpr std::string_view string = "public.utf8-plain-text";
inline constexpr std::string_view rtf = "public.rtf";
inline constexpr std::string_view rtfd = "com.apple.flat-rtfd";
inline constexpr std::string_view html = "public.html";
} // namespace PasteboardType

// One clipboard shared with every other program of the session. Nothing is locked: another
// program may change it between two calls, and each call answers for the moment it is made.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // The type identifiers present now; an unreachable clipboard has none.
    virtual std::vector<std::string> types() = 0;
    // The plain text of a type, or nothing when absent or not cleanly decodable.
    virtual std::optional<std::u16string> stringForType(std::string_view type) = 0;
    // The raw bytes of a type, or nothing.
    virtual std::optional<std::string> dataForType(std::string_view type) = 0;
    // Drops every representation and moves the change count on.
    virtual void clearContents() = 0;
    // After clearContents() and this call the clipboard holds exactly this one representation.
    virtual bool setString(std::u16string_view text, std::string_view type) = 0;
    // setString() taking the text over instead of copying it: a large text made away from the
    // event loop is then written without a copy there.
    virtual bool takeString(std::u16string text, std::string_view type) { return setString(text, type); }
    // Changes whenever any program, this one included, changes the contents; only ever
    // compared for equality.
    virtual long changeCount() = 0;

    // Calls `then` on this thread once reads answer for the contents as they are now without
    // waiting on another program: at once where they already do, else from the event loop when
    // the owner has answered or its deadline has passed. Reads made without it may wait.
    virtual void whenReadable(std::function<void()> then) { then(); }
    // The contents as reads would answer them now, frozen, for reading on any thread; writes to
    // it are refused. Large texts are shared, not copied. Nothing where the clipboard cannot be
    // frozen: read it on its own thread then.
    virtual std::shared_ptr<Pasteboard> snapshot() { return nullptr; }
    // Calls `then` with whether the last refused setString() took the clipboard in the end: a
    // write that lost a race may be retried and win. A refused write stays refused by default.
    virtual void whenWriteSettled(std::function<void(bool written)> then) { then(false); }
};

} // namespace wordloom
