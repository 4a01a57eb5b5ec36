// SPDX-License-Identifier: MIT
#include "platform/x11/X11ClipboardTargets.h"
#include "platform/Pasteboard.h"

#include <gtest/gtest.h>

namespace wordloom {
namespace {

using Targets = std::vector<std::string>;
// Checks, without a server, the functions that translate between X selection targets and
// pasteboard types. The tests follow the steps of a read: the offered targets become a list of
// types, a wanted type becomes the targets to ask for, best first, and the bytes received are
// decoded by target and property type. Bytes that do not fit their encoding give an empty
// optional, which is kept apart from empty text.
std::string const plain(PasteboardType::string);
std::string const html(PasteboardType::html);
std::string const rtf(PasteboardType::rtf);

TEST(X11ClipboardTargets, TargetsMapOntoTypes)
{
    struct Case {
        std::string_view target;
        std::optional<std::string> type;
    };
    // Matching ignores case and what follows the semicolon but takes the whole MIME type, so
    // text/plain-ish stays a type of its own. Targets that belong to the selection protocol and
    // carry no content give nullopt.
    Case const cases[] = {
        { "UTF8_STRING", plain },
        { "STRING", plain },
        { "TEXT", plain },
        { "text/plain", plain },
        { "text/plain;charset=utf-8", plain },
        { "Text/Plain; charset=ISO-8859-1", plain },
        { "text/html", html },
        { "text/html;charset=utf-8", html },
        { "text/rtf", rtf },
        { "application/rtf", rtf },
        { "text/richtext", rtf },
        { "image/png", "image/png" },
        { "Apple HTML pasteboard type", "Apple HTML pasteboard type" },
        { "text/plain-ish", "text/plain-ish" },
        { "TARGETS", std::nullopt },
        { "MULTIPLE", std::nullopt },
        { "TIMESTAMP", std::nullopt },
        { "SAVE_TARGETS", std::nullopt },
    };
    for (auto const& c : cases)
        EXPECT_EQ(pasteboardTypeForTarget(c.target), c.type) << c.target;
}

TEST(X11ClipboardTargets, TypesAreListedOnceInOfferedOrder)
{
    Targets const offered { "TARGETS", "text/html", "UTF8_STRING", "TIMESTAMP", "STRING", "text/plain",
        "TEXT", "application/rtf", "text/rtf", "image/png" };
    // Four of the ten names mean plain text and two mean RTF. Each type takes the place of its
    // first name, and the two protocol targets vanish, which leaves four types.
    EXPECT_EQ(pasteboardTypesForTargets(offered), (Targets { html, plain, rtf, "image/png" }));
    EXPECT_TRUE(pasteboardTypesForTargets({ "TARGETS", "MULTIPLE" }).empty());
}

TEST(X11ClipboardTargets, PlainTextAsksForUtf8BeforeLatin1AndTheOwnersChoice)
{
    Targets const offered { "TEXT", "STRING", "text/plain;charset=iso-8859-15", "text/plain", "image/png",
        "text/plain;charset=UTF-8", "UTF8_STRING", "TARGETS" };
    // The rank decides, not the order offered. Names come back spelled as the owner offered them,
    // with UTF-8 in capitals, because X atoms are case-sensitive.
    EXPECT_EQ(targetsForPasteboardType(plain, offered),
        (Targets { "UTF8_STRING", "text/plain;charset=UTF-8", "text/plain", "STRING", "TEXT",
            "text/plain;charset=iso-8859-15" }));
    EXPECT_EQ(targetsForPasteboardType(html, { "UTF8_STRING", "text/html" }), (Targets { "text/html" }));
    EXPECT_TRUE(targetsForPasteboardType(plain, { "image/png", "TARGETS" }).empty());
}

TEST(X11ClipboardTargets, OnlyTextTypesAreFetched)
{
    for (auto type : { plain, html, rtf, std::string("text/csv") })
        EXPECT_TRUE(isTextPasteboardType(type)) << type;
    for (auto type : { "image/png", "application/octet-stream", "PIXMAP", "x-special/gnome-copied-files" })
        EXPECT_FALSE(isTextPasteboardType(type)) << type;
}

TEST(X11ClipboardTargets, DecodingNeverGuessesAnEncoding)
{
    struct Case {
        std::string_view target;
        std::string_view propertyType;
        std::string_view bytes;
        std::optional<std::u16string> text;
    };
    // A lone 0xe9 is a broken UTF-8 sequence but is é in Latin-1, so the same bytes fail as
    // UTF8_STRING and pass as STRING. 0xa4 is the euro sign in ISO-8859-15 but not in ISO-8859-1,
    // which shows that the charset parameter is used. The explicit length 3 keeps the NUL inside
    // the view.
    Case const cases[] = {
        { "UTF8_STRING", "UTF8_STRING", "caf\xc3\xa9", u"café" },
        { "UTF8_STRING", "UTF8_STRING", "caf\xe9", std::nullopt },
        { "text/plain;charset=utf-8", "text/plain;charset=utf-8", "\xff\xfe", std::nullopt },
        { "text/plain", "text/plain", "\xe2\x82\xac", u"€" },
        { "text/plain", "text/plain", "caf\xe9", std::nullopt },
        { "STRING", "STRING", "caf\xe9", u"café" },
        // TEXT lets the owner choose; its property type says what it chose.
        { "TEXT", "UTF8_STRING", "\xc3\xa9", u"é" },
        { "TEXT", "STRING", "\xe9", u"é" },
        { "TEXT", "COMPOUND_TEXT", "abc", std::nullopt },
        { "text/plain;charset=ISO-8859-15", "text/plain;charset=ISO-8859-15", "\xa4", u"€" },
        { "text/plain;charset=no-such-charset", "text/plain;charset=no-such-charset", "abc", std::nullopt },
        { "UTF8_STRING", "UTF8_STRING", "", u"" },
        { "UTF8_STRING", "UTF8_STRING", std::string_view("a\0b", 3), std::u16string(u"a\0b", 3) },
    };
    for (auto const& c : cases)
        EXPECT_EQ(decodeTextTarget(c.target, c.propertyType, c.bytes), c.text)
            << c.target << " / " << c.propertyType;
}

} // namespace
} // namespace wordloom
