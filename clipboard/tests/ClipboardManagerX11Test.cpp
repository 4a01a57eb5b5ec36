// SPDX-License-Identifier: MIT
// The reading rules over the real X11 clipboard: another program copies rich text with xclip,
// and what Wordloom leaves behind is what that program reads back.
#include "clipboard/ClipboardManager.h"

#include "platform/x11/X11ClipboardTargets.h"
#include "platform/x11/X11Pasteboard.h"
#include "testsupport/X11TestSupport.h"

#include <gtest/gtest.h>

namespace wordloom {
namespace {

using namespace std::chrono_literals;

// Runs ClipboardManager over a table of copies, each offered by an xclip process under one target.
// For each row the test waits for the pasteboard's change count to move, reads in both modes, then
// clears and looks at the clipboard again from outside. An empty optional means the read finds no
// text or, for cleared, that clearFormattingIfRich() returns false and writes nothing.
struct Copy {
    char const* name;
    std::string target;
    std::string bytes;
    std::optional<std::u16string> strict;
    std::optional<std::u16string> lenient;
    // What another program reads after clearFormattingIfRich(); nothing when it must not write.
    std::optional<std::string> cleared;
};

class ClipboardManagerX11Test : public ::testing::Test {
protected:
    // Members are initialised in this order: the application is there before the pasteboard, and
    // the pasteboard before the manager that is built on it.
    QGuiApplication& application = testing::testApplication();
    X11Pasteboard pasteboard;
    ClipboardManager manager { pasteboard };
};

TEST_F(ClipboardManagerX11Test, ClearsWhatAnotherProgramCopied)
{
    // In the Rtf row \'e9 reads as é and \par as a line feed, while the font table's Helvetica
    // stays out of the text. The PlainText row keeps its CR LF, since there is no formatting to
    // clear.
    Copy const copies[] = {
        { "Html", "text/html", "<p>caf\xc3\xa9 &amp; tea</p>\r\n<p>b</p>", std::nullopt,
            u"caf\u00E9 & tea\nb", "caf\xc3\xa9 & tea\nb" },
        { "Rtf", "text/rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Helvetica;}}caf\\'e9\\par b}", u"caf\u00E9\nb",
            u"caf\u00E9\nb", "caf\xc3\xa9\nb" },
        { "PlainText", "UTF8_STRING", "a\r\nb", u"a\r\nb", u"a\r\nb", std::nullopt },
        { "LegacyNameOnly", "Apple HTML pasteboard type", "<i>y</i>", std::nullopt, std::nullopt,
            std::nullopt },
    };
    for (auto const& copy : copies) {
        SCOPED_TRACE(copy.name);
        // Taken before xclip starts, or its copy could arrive first and the wait below would time
        // out.
        auto const before = pasteboard.changeCount();
        testing::XclipOwner owner(copy.target, copy.bytes);
        ASSERT_TRUE(owner.ready());
        ASSERT_TRUE(testing::pumpUntil([&] { return pasteboard.changeCount() != before; }, 5s));

        EXPECT_EQ(manager.readText(ReadMode::strict), copy.strict);
        EXPECT_EQ(manager.readText(ReadMode::lenient), copy.lenient);
        // Taken after both reads, so the comparison below covers clearFormattingIfRich() alone.
        auto const count = pasteboard.changeCount();
        EXPECT_EQ(manager.clearFormattingIfRich(), copy.cleared.has_value());
        if (copy.cleared) {
            EXPECT_EQ(testing::readClipboardFromOutside(), QByteArray::fromStdString(*copy.cleared));
            auto const offered = testing::readClipboardFromOutside("TARGETS");
            ASSERT_TRUE(offered.has_value());
            // Targets that map to no pasteboard type are passed over; one that maps to a type
            // other than string means rich data outlived the clearing.
            for (auto const& target : QString::fromUtf8(*offered).split('\n', Qt::SkipEmptyParts)) {
                auto const type = pasteboardTypeForTarget(target.toStdString());
                EXPECT_TRUE(!type || *type == PasteboardType::string)
                    << "still offered: " << target.toStdString();
            }
        } else {
            EXPECT_EQ(pasteboard.changeCount(), count);
            EXPECT_EQ(testing::readClipboardFromOutside(QString::fromStdString(copy.target)),
                QByteArray::fromStdString(copy.bytes))
                << "the other program's copy stays";
        }
    }
}

} // namespace
} // namespace wordloom
