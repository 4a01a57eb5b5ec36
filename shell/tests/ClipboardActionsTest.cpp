// SPDX-License-Identifier: MIT
#include "testsupport/ShellTestSupport.h"

#include "settings/ProtectedTermsStore.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace wordloom {
namespace {

using testing::Application;
using Answer = ScriptedPresenter::Answer;
using Kind = ScriptedPresenter::Kind;

// Runs menu commands of a whole application against the system clipboard, which is filled and read
// from outside as another program would do it. Most tests go through runCommand, which sets the
// clipboard, queues the answers to coming prompts, opens the menu and chooses an item. They then
// compare the clipboard, the recorded prompts and alerts, and the text that restoreClipboard
// brings back. The application is shared between tests and TearDown resets only its menu and
// presenter, so a test that relies on saved text first runs a command that saves it.
std::u16string fromUtf8(QByteArray const& bytes)
{
    return QString::fromUtf8(bytes).toStdU16String();
}

class ClipboardActionsTest : public ::testing::Test {
protected:
    Application& app { Application::instance() };

    // Runs after a failed test too, so an open menu or recorded alerts do not leak into the next
    // one.
    void TearDown() override
    {
        app.closeMenu();
        app.presenter().forget();
    }
    // Chooses a menu command with the clipboard holding `input` as another program put it.
    void runCommand(QString const& name, QByteArray const& input, std::vector<Answer> answers = {},
        QString const& target = QStringLiteral("UTF8_STRING"), bool evenIfDisabled = false)
    {
        // The clipboard is filled before the menu opens because the items are enabled according to
        // its contents. The answers are queued before the choice because the command's prompts
        // consume them.
        EXPECT_TRUE(testing::setClipboardFromOutside(input, target));
        for (auto& answer : answers)
            app.presenter().answerNext(std::move(answer));
        app.openMenu();
        app.choose(name, evenIfDisabled);
        // An answer left over means that a prompt the caller expected never appeared.
        EXPECT_EQ(app.presenter().unusedAnswers(), 0u);
    }
    // An unreadable clipboard gives a marker text, so the caller's comparison fails with a clear
    // message instead of reading an empty optional.
    std::u16string clipboardText()
    {
        auto bytes = testing::readClipboardFromOutside();
        EXPECT_TRUE(bytes);
        return bytes ? fromUtf8(*bytes) : std::u16string(u"<unreadable>");
    }
    // Reads the state off the menu item itself, which takes opening the menu; it is closed again
    // so that the next command starts from a closed one.
    bool canRestore()
    {
        app.openMenu();
        bool enabled = app.item("restoreClipboard")->isEnabled();
        app.closeMenu();
        return enabled;
    }
};

TEST_F(ClipboardActionsTest, EveryTransformRewritesTheClipboardAsPlainTextOnly)
{
    // The links and addresses are protected in every case.
    auto const input = "the lord of the rings: visit https://Example.com/Path or mail Bob@Example.com";
    // The sentence separates the styles. Title case keeps "of", "the" and "or" small inside the
    // text but raises "Visit" after the colon, while capitalising words raises "Of", "The" and
    // "Or" as well. Smart case changes only the first letter here.
    struct Case {
        char const* command;
        std::u16string expected;
    } const cases[] = {
        { "smartCaseClipboard",
            u"The lord of the rings: visit https://Example.com/Path or mail Bob@Example.com" },
        { "titleCaseClipboard",
            u"The Lord of the Rings: Visit https://Example.com/Path or Mail Bob@Example.com" },
        { "uppercaseClipboard",
            u"THE LORD OF THE RINGS: VISIT https://Example.com/Path OR MAIL Bob@Example.com" },
        { "lowercaseClipboard",
            u"the lord of the rings: visit https://Example.com/Path or mail Bob@Example.com" },
        { "capitalizeWordsClipboard",
            u"The Lord Of The Rings: Visit https://Example.com/Path Or Mail Bob@Example.com" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.command);
        runCommand(c.command, input);
        EXPECT_EQ(clipboardText(), c.expected);
        // Covers prompts as well as alerts: a transform asks nothing.
        EXPECT_TRUE(app.presenter().shown().empty());
    }
}

TEST_F(ClipboardActionsTest, TransformsUseTheProtectedTermsAsTheyAreNow)
{
    auto& store = app.delegate().termsStore();
    // Matching ignores case and the stored spelling wins, so WORDLOOMX becomes WordLoomX even when
    // lowercasing.
    store.addTerm(u"WordLoomX");
    runCommand("lowercaseClipboard", "MAKE WORDLOOMX SMALL");
    EXPECT_EQ(clipboardText(), u"make WordLoomX small");
    // The same input after the removal shows that the terms are looked up for each command. It
    // also takes the term back out of the shared store.
    store.removeTerm(u"WordLoomX");
    runCommand("lowercaseClipboard", "MAKE WORDLOOMX SMALL");
    EXPECT_EQ(clipboardText(), u"make wordloomx small");
}

TEST_F(ClipboardActionsTest, EveryLineToolWorksThroughTheRealClipboard)
{
    // Holds a duplicate with trailing spaces, an empty line and an indented line. Sorting compares
    // whole lines: the empty one comes first, then the one starting with a space, then "apple 2".
    std::u16string const lines = u"pear  \n\napple 2\npear  \n  banana";
    auto const linesUtf8 = QString::fromStdU16String(lines).toUtf8();
    struct Case {
        char const* command;
        QByteArray input;
        // A number picks an entry of the prompt's list, and a text answers the prompt after it.
        // For splitLines, 0 splits at commas and 3 asks for a delimiter; " :: " is trimmed to
        // "::", so "a::b" becomes two lines.
        std::vector<Answer> answers;
        // Some results show rules of their own. Joining skips empty lines, so "a", "" and "b" give
        // "a|b". Fixing whitespace shrinks two blank lines to one and keeps the single leading
        // space of " c". A pattern that matches nothing leaves an empty text.
        std::u16string expected;
    } const cases[] = {
        { "sortLines", linesUtf8, {}, u"\n  banana\napple 2\npear  \npear  " },
        { "removeDuplicateLines", linesUtf8, {}, u"pear  \n\napple 2\n  banana" },
        { "removeEmptyLines", linesUtf8, {}, u"pear  \napple 2\npear  \n  banana" },
        { "numberLines", "a\nb", { std::size_t { 2 } }, u"1) a\n2) b" },
        { "bulletLines", "a\n  b", {}, u"\u2022 a\n\u2022 b" },
        { "joinLines", "a\n\nb", { std::size_t { 4 } }, u"a|b" },
        { "splitLines", "a, b,c", { std::size_t { 0 } }, u"a\nb\nc" },
        { "splitLines", "a::b", { std::size_t { 3 }, std::u16string(u" :: ") }, u"a\nb" },
        { "linesMatchingRegex", "x1\ny\n22", { std::size_t { 5 }, std::u16string(u"^\\d+") }, u"22" },
        { "linesMatchingRegex", "none here", { std::size_t { 5 }, std::u16string(u"^\\d+$") }, u"" },
        { "linesContaining", "Mail@x\nplain\nAT@y", { std::u16string(u" @ ") }, u"Mail@x\nAT@y" },
        { "fixWhitespace", "a  b   \n\n\n c", {}, u"a b\n\n c" },
        { "findAndReplaceClipboard", "Cat cat", { FindReplaceRequest { u"cat", u"dog", true } }, u"Cat dog" },
        { "findAndReplaceClipboard", "Cat cat", { FindReplaceRequest { u"x", u"y", false } }, u"Cat cat" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.command);
        runCommand(c.command, c.input, c.answers);
        EXPECT_EQ(clipboardText(), c.expected);
        EXPECT_TRUE(app.presenter().alerts().empty());
        // Holds even where the result equals the input, as when "x" is not found in "Cat cat": the
        // command still saved the text.
        EXPECT_TRUE(canRestore());
        app.presenter().forget();
    }
}

TEST_F(ClipboardActionsTest, AnRtfOnlyClipboardIsTransformedButSavesNothingForRestoring)
{
    runCommand("uppercaseClipboard", "first");
    // This clipboard offers RTF and no plain text. The command writes RICH WORDS but leaves the
    // earlier save in place, so restoring brings back "first" and not the rich text.
    runCommand("uppercaseClipboard", "{\\rtf1\\ansi rich {\\b words}}", {}, "text/rtf");
    EXPECT_EQ(clipboardText(), u"RICH WORDS");
    app.openMenu();
    app.choose("restoreClipboard");
    EXPECT_EQ(clipboardText(), u"first");
    EXPECT_TRUE(app.presenter().shown().empty());
}

TEST_F(ClipboardActionsTest, HtmlToPlainTextRendersHtmlAndRefusesPlainText)
{
    runCommand("htmlToPlainText", "<ul><li>one</li><li>two</li></ul>", {}, "text/html");
    // The layout of a rendered list is left open: the test asks only that the words survive and
    // that tags and carriage returns are gone.
    auto text = clipboardText();
    EXPECT_NE(text.find(u"one"), std::u16string::npos);
    EXPECT_EQ(text.find(u"<li>"), std::u16string::npos);
    EXPECT_EQ(text.find(u'\r'), std::u16string::npos);
    // With an HTML version still on offer, other programs could go on pasting the formatted text.
    EXPECT_FALSE(testing::clipboardTargetsFromOutside().contains("text/html"));

    runCommand("htmlToPlainText", "just text");
    EXPECT_EQ(app.presenter().alerts(), std::vector<std::u16string> { u"Clipboard does not contain HTML." });
    EXPECT_EQ(clipboardText(), u"just text");
}

TEST_F(ClipboardActionsTest, ClearFormattingRewritesEvenBlankTextWithLineBreaksNormalised)
{
    // A CR LF pair and a lone CR each become one line feed, so "a\r\nb\rc" ends up with three
    // lines and no blank one.
    runCommand("clearFormatting", "a\r\nb\rc");
    EXPECT_EQ(clipboardText(), u"a\nb\nc");
    // The last argument chooses the item even if the menu has disabled it for blank text.
    runCommand("clearFormatting", "   ", {}, QStringLiteral("UTF8_STRING"), true);
    EXPECT_EQ(clipboardText(), u"   ");
    EXPECT_TRUE(canRestore());
    EXPECT_TRUE(app.presenter().shown().empty());
}

TEST_F(ClipboardActionsTest, FailuresAlertAndLeaveClipboardAndRestoreAlone)
{
    runCommand("uppercaseClipboard", "saved before");
    ASSERT_EQ(clipboardText(), u"SAVED BEFORE");
    // Asserted because the restore at the end proves nothing unless this text was saved first.
    ASSERT_TRUE(canRestore());
    app.presenter().forget();
    // The image-only clipboards stand for text that went away after the menu was built.
    QByteArray const image("\x89PNG\r\n", 6);
    struct Case {
        char const* command;
        QByteArray input;
        QString target;
        std::vector<Answer> answers;
        std::vector<std::u16string> alerts;
        // The counts also fix the order of the steps. On an image, numberLines asks for its style
        // first and then finds no text, which makes 1; linesContaining looks for text before it
        // asks, which makes 0. An empty search text and a cancelled prompt both end the command
        // without an alert.
        std::size_t promptsShown;
    } const cases[] = {
        { "titleCaseClipboard", image, "image/png", {}, { u"Clipboard does not contain text." }, 0 },
        // Enabled in the menu because HTML counts as usable, but transforms read plain text or RTF.
        { "titleCaseClipboard", "<b>bold</b>", "text/html", {}, { u"Clipboard does not contain text." }, 0 },
        { "clearFormatting", image, "image/png", {}, { u"Clipboard does not contain text." }, 0 },
        { "numberLines", image, "image/png", { std::size_t { 0 } }, { u"Clipboard does not contain text." },
            1 },
        { "linesContaining", image, "image/png", {}, { u"Clipboard does not contain text." }, 0 },
        { "findAndReplaceClipboard", image, "image/png", {}, { u"Clipboard does not contain text." }, 0 },
        { "splitLines", "a b", "UTF8_STRING", { std::size_t { 3 }, std::u16string(u" ") },
            { u"Enter a delimiter." }, 2 },
        { "linesMatchingRegex", "a", "UTF8_STRING", { std::size_t { 5 }, std::u16string(u"[") },
            { u"Invalid regular expression." }, 2 },
        { "linesMatchingRegex", "a", "UTF8_STRING", { std::size_t { 5 }, std::u16string(u"\n") },
            { u"Enter a regex pattern." }, 2 },
        { "linesContaining", "a", "UTF8_STRING", { std::u16string(u"  ") }, { u"Enter text to match." }, 1 },
        { "findAndReplaceClipboard", "a", "UTF8_STRING", { FindReplaceRequest { u"", u"b", false } }, {}, 1 },
        { "numberLines", "a", "UTF8_STRING", { ScriptedPresenter::Cancel {} }, {}, 1 },
        { "joinLines", "a", "UTF8_STRING", { ScriptedPresenter::Cancel {} }, {}, 1 },
        { "splitLines", "a", "UTF8_STRING", { std::size_t { 3 }, ScriptedPresenter::Cancel {} }, {}, 2 },
        { "linesMatchingRegex", "a", "UTF8_STRING", { ScriptedPresenter::Cancel {} }, {}, 1 },
        { "linesContaining", "a", "UTF8_STRING", { ScriptedPresenter::Cancel {} }, {}, 1 },
        { "findAndReplaceClipboard", "a", "UTF8_STRING", { ScriptedPresenter::Cancel {} }, {}, 1 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.input.toStdString());
        runCommand(c.command, c.input, c.answers, c.target, true);
        EXPECT_EQ(app.presenter().alerts(), c.alerts);
        // The presenter records prompts and alerts in one list. A blank delimiter shows a choice,
        // a text prompt and an alert: 3 less 1 alert gives 2 prompts.
        EXPECT_EQ(app.presenter().shown().size() - c.alerts.size(), c.promptsShown);
        // Read back under the target it was offered with, since a rewrite would have replaced the
        // bytes or dropped that target.
        EXPECT_EQ(testing::readClipboardFromOutside(c.target), c.input);
        app.presenter().forget();
    }
    // Nothing above replaced the text saved by the first command.
    app.openMenu();
    app.choose("restoreClipboard");
    EXPECT_EQ(clipboardText(), u"saved before");
}

TEST_F(ClipboardActionsTest, AnAlertComesAfterTheMenuHasClosed)
{
    EXPECT_TRUE(testing::setClipboardFromOutside(QByteArray("\x89PNG\r\n", 6), "image/png"));
    app.openMenu();
    bool menuOpenDuringAlert = true;
    auto* menu = &app.menu();
    auto* action = app.item("uppercaseClipboard");
    // Forced on, because a disabled item would ignore the click and the command would never run.
    action->setEnabled(true);
    QObject::connect(action, &QAction::triggered, [&] {
        // The command itself has not run yet while the menu is still handling the click.
        EXPECT_TRUE(app.presenter().alerts().empty());
    });
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    // Sampled straight after the click and before settle runs the queued command, so the alert can
    // only come once the menu is gone.
    menuOpenDuringAlert = menu->isVisible();
    Application::settle();
    EXPECT_FALSE(menuOpenDuringAlert);
    EXPECT_EQ(app.presenter().alerts(), std::vector<std::u16string> { u"Clipboard does not contain text." });
}

} // namespace
} // namespace wordloom
