// SPDX-License-Identifier: MIT
#include "widgets/PromptDialog.h"
#include "widgets/DialogPresenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace wordloom {
namespace {

// Runs `interact` on the modal dialog once it is up and active, as a user would.
void whenModalShows(std::function<void(QWidget*)> interact)
{
    // Arm this before the call that opens the dialog. The presenter's prompts block until the
    // dialog closes, so the timer's ticks are delivered by the event loop that runs inside that
    // blocking call.
    auto* timer = new QTimer;
    timer->setInterval(20);
    // `interact` is captured by copy because this function returns before the first tick. The
    // lambdas passed in may still hold references to a test's locals, since the test stays inside
    // the presenter call until the dialog is closed.
    QObject::connect(timer, &QTimer::timeout, [timer, interact] {
        auto* modal = QApplication::activeModalWidget();
        // A visible modal is not enough: until its window is active, QApplication::focusWidget()
        // can be null and the simulated keys would have no target. A tick that comes too early
        // simply waits for the next one, 20 ms later.
        if (!modal || !modal->isActiveWindow())
            return;
        // Stopping first makes this a one-shot, so no later tick runs `interact` again on this
        // dialog or the next. The timer is released with deleteLater() because a direct delete
        // would destroy the lambda while it is still running.
        timer->stop();
        timer->deleteLater();
        interact(modal);
    });
    timer->start();
}

// Searches nested children too, and drops labels with empty text.
QStringList labelTexts(QWidget* dialog)
{
    QStringList texts;
    for (auto* label : dialog->findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}

// Matches the whole stored text, so a mnemonic such as "&OK" would not be found as "OK". Returns
// null if no button matches.
QPushButton* buttonTitled(QWidget* dialog, QString const& title)
{
    for (auto* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

TEST(PromptDialog, TextPromptReturnsWhatWasTypedAndNeverThePlaceholder)
{
    DialogPresenter presenter;
    QStringList labels;
    QString placeholder;
    whenModalShows([&](QWidget* dialog) {
        labels = labelTexts(dialog);
        // Taking the field from the focus, not from a child search, also proves that the user can
        // type as soon as the dialog opens.
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(field);
        placeholder = field->placeholderText();
        EXPECT_EQ(field->size(), QSize(260, 24));
        QTest::keyClick(field, Qt::Key_Return);
    });
    // Accepting an empty field yields an optional that holds an empty string. That differs from
    // the nullopt of a cancelled prompt, and the "|" placeholder must not leak into the result.
    auto empty = presenter.promptForText(u"Custom Delimiter", u"Enter the text to split on.", u"|");
    EXPECT_EQ(empty, std::u16string());
    EXPECT_TRUE(labels.contains("Custom Delimiter"));
    EXPECT_TRUE(labels.contains("Enter the text to split on."));
    EXPECT_EQ(placeholder, "|");

    whenModalShows([&](QWidget*) {
        // The outer spaces and the "|" are significant in a delimiter, so all of them must come
        // back untouched.
        QTest::keyClicks(QApplication::focusWidget(), " a|b ");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(presenter.promptForText(u"T", u"M", u"|"), u" a|b ");

    // Text already typed is discarded when the prompt is cancelled; Escape, below, gives the same
    // nullopt.
    whenModalShows([&](QWidget* dialog) {
        QTest::keyClicks(QApplication::focusWidget(), "typed");
        buttonTitled(dialog, "Cancel")->click();
    });
    EXPECT_EQ(presenter.promptForText(u"T", u"M", u"|"), std::nullopt);

    whenModalShows([&](QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
    EXPECT_EQ(presenter.promptForText(u"T", u"M", u"|"), std::nullopt);
}

TEST(PromptDialog, ChoicePromptSelectsTheDefaultClampedToTheLastOption)
{
    DialogPresenter presenter;
    std::vector<std::u16string> const options { u"One", u"Two", u"Three" };
    // QComboBox uses -1 for no selection, so this start value cannot be mistaken for a real index.
    int initiallySelected = -1;
    QStringList items;
    whenModalShows([&](QWidget* dialog) {
        auto* popUp = dialog->findChild<QComboBox*>();
        ASSERT_TRUE(popUp);
        initiallySelected = popUp->currentIndex();
        for (int i = 0; i < popUp->count(); ++i)
            items << popUp->itemText(i);
        EXPECT_EQ(popUp->size(), QSize(280, 26));
        buttonTitled(dialog, "OK")->click();
    });
    // Default 7 is past the end of three options, so it is clamped to index 2, and OK without a
    // change returns that index.
    EXPECT_EQ(presenter.promptForChoice(u"Join Lines", u"Choose.", options, 7), 2u);
    EXPECT_EQ(initiallySelected, 2);
    EXPECT_EQ(items, (QStringList { "One", "Two", "Three" }));

    whenModalShows([&](QWidget* dialog) {
        dialog->findChild<QComboBox*>()->setCurrentIndex(1);
        buttonTitled(dialog, "OK")->click();
    });
    EXPECT_EQ(presenter.promptForChoice(u"T", u"M", options, 0), 1u);

    whenModalShows([&](QWidget* dialog) { buttonTitled(dialog, "Cancel")->click(); });
    EXPECT_EQ(presenter.promptForChoice(u"T", u"M", options, 0), std::nullopt);

    // With no options there is nothing to choose, so the call must return at once without opening
    // a dialog. No interaction is armed here because none should be needed.
    EXPECT_EQ(presenter.promptForChoice(u"T", u"M", {}, 0), std::nullopt);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(PromptDialog, FindReplaceTabsBetweenItsFieldsAndReturnsThemUntrimmed)
{
    DialogPresenter presenter;
    whenModalShows([&](QWidget* dialog) {
        auto* dialogView = qobject_cast<FindReplaceDialog*>(dialog);
        ASSERT_TRUE(dialogView);
        EXPECT_EQ(QApplication::focusWidget(), dialogView->findField());
        EXPECT_EQ(dialogView->findField()->placeholderText(), "Find");
        EXPECT_EQ(dialogView->replaceField()->placeholderText(), "Replace With");
        EXPECT_FALSE(dialogView->matchCase()->isChecked());
        EXPECT_TRUE(labelTexts(dialog).contains("Replace every matching occurrence in the clipboard text."));
        QTest::keyClicks(QApplication::focusWidget(), " a ");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialogView->replaceField());
        QTest::keyClicks(QApplication::focusWidget(), "b ");
        // Tab from the second field returns to the first, skipping the check box and the buttons:
        // the two fields form a closed loop.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialogView->findField());
        // The box started unchecked, so one click gives the `true` expected as the last member of
        // the request.
        dialogView->matchCase()->click();
        buttonTitled(dialog, "Replace All")->click();
    });
    auto request = presenter.showFindReplaceDialog(true);
    ASSERT_TRUE(request);
    EXPECT_EQ(*request, (FindReplaceRequest { u" a ", u"b ", true }));
}

TEST(PromptDialog, FindReplaceLayoutFollowsItsMeasures)
{
    // Shown directly instead of through the presenter, so nothing blocks and the geometry can be
    // read in the test body. Passing false leaves the confirm button disabled, as checked at the
    // end.
    FindReplaceDialog dialog(false);
    dialog.show();
    // Layouts settle only when the window is really shown; sizes read earlier could be
    // provisional.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* find = dialog.findField();
    auto* replace = dialog.replaceField();
    auto* accessory = find->parentWidget();
    EXPECT_EQ(accessory->size(), QSize(320, 94));
    QLabel* findLabel = nullptr;
    QLabel* replaceLabel = nullptr;
    for (auto* label : accessory->findChildren<QLabel*>()) {
        if (label->text() == "Find:")
            findLabel = label;
        if (label->text() == "Replace With:")
            replaceLabel = label;
    }
    ASSERT_TRUE(findLabel && replaceLabel);
    EXPECT_EQ(findLabel->geometry().left(), 0);
    EXPECT_EQ(findLabel->width(), 108);
    EXPECT_EQ(findLabel->y(), 2);
    // QRect::bottom() is the last row inside the rectangle (y + height - 1), hence the + 1 before
    // the 12 pixel gap. A label at y 2 with height 16 has bottom 17, so the next one starts at 30.
    EXPECT_EQ(replaceLabel->y(), findLabel->geometry().bottom() + 1 + 12);
    // The 108 pixel label column plus an 8 pixel gap puts the field at 116; ending at 320, it is
    // 204 wide.
    EXPECT_EQ(find->x(), 108 + 8);
    EXPECT_EQ(find->geometry().right() + 1, 320);
    EXPECT_EQ(find->geometry().center().y(), findLabel->geometry().center().y());
    EXPECT_EQ(replace->geometry().center().y(), replaceLabel->geometry().center().y());
    EXPECT_EQ(dialog.matchCase()->x(), find->x());
    EXPECT_EQ(dialog.matchCase()->y(), replaceLabel->geometry().bottom() + 1 + 12);
    EXPECT_LE(dialog.matchCase()->geometry().bottom() + 1, 94);
    EXPECT_FALSE(dialog.confirmButton()->isEnabled());
    EXPECT_EQ(dialog.confirmButton()->text(), "Replace All");
}

TEST(PromptDialog, WarningAlertIsTitledWordloomWithTheMessageAndOneButton)
{
    DialogPresenter presenter;
    QString text;
    QString informative;
    QMessageBox::Icon icon {};
    qsizetype buttons = 0;
    whenModalShows([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_TRUE(box);
        text = box->text();
        informative = box->informativeText();
        icon = box->icon();
        // Checked apart from icon(), because a custom pixmap can be shown while icon() still
        // reports NoIcon.
        EXPECT_TRUE(box->iconPixmap().isNull());
        buttons = box->buttons().size();
        // Like every other OK of the program: a word without a picture.
        auto* ok = buttonTitled(box, QStringLiteral("OK"));
        EXPECT_TRUE(ok && ok->icon().isNull());
        // No icon, and no empty column for one: the title starts at the margin.
        auto* title = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_TRUE(title);
        // mapTo() converts the label's origin to the box's coordinates, so nested layouts don't
        // matter. Four pixels of slack are allowed beyond the margin.
        EXPECT_LE(title->mapTo(box, QPoint()).x(), box->layout()->contentsMargins().left() + 4);
        QTest::keyClick(box, Qt::Key_Return);
    });
    presenter.showAlert(u"Clipboard does not contain text.");
    EXPECT_EQ(text, "Wordloom");
    EXPECT_EQ(informative, "Clipboard does not contain text.");
    // Warning in its words only: the original alert draws no icon.
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(buttons, 1);
}

// The lines a label shows its text in, at its width.
QStringList wrappedLines(QLabel const* label)
{
    // QLabel does not expose its line breaks, so the text is laid out again with the same font and
    // width, and QTextLayout's default word wrapping finds them.
    QTextLayout layout(label->text(), label->font());
    layout.beginLayout();
    QStringList lines;
    for (auto line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the line's start and length are read, since this call
        // decides where the line breaks.
        line.setLineWidth(label->contentsRect().width());
        // The space at a break belongs to the line before it; trimming keeps it out of the length
        // and word checks.
        lines << label->text().mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// `lines` stays empty if the label is not found; `hints` is the raw output of xprop.
struct Shown {
    QStringList lines;
    QString hints;
};

// Opens `show` and reads the message label `labelName` and what the window manager was told.
Shown whatIsShown(std::function<void()> const& show, QString const& labelName)
{
    Shown shown;
    whenModalShows([&](QWidget* dialog) {
        auto* label = dialog->findChild<QLabel*>(labelName);
        // EXPECT, not ASSERT: an early return would skip the Escape below, and `show` would never
        // come back.
        EXPECT_TRUE(label) << labelName.toStdString();
        if (label)
            shown.lines = wrappedLines(label);
        // The properties belong to the live X11 window, so xprop has to run while the dialog is
        // still open. This needs an X11 session and the xprop program.
        QProcess xprop;
        xprop.start("xprop",
            { "-id", QString::number(dialog->winId()), "_NET_WM_ALLOWED_ACTIONS", "WM_NORMAL_HINTS",
                "_MOTIF_WM_HINTS" });
        EXPECT_TRUE(xprop.waitForFinished(5000));
        shown.hints = QString::fromUtf8(xprop.readAllStandardOutput());
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // Blocks until the Escape above closes the dialog, so `shown` is filled by the time it is
    // returned.
    show();
    return shown;
}

TEST(PromptDialog, SentencesWrapIntoEvenLinesWithNoWordLeftAlone)
{
    DialogPresenter presenter;
    // Each entry pairs a call that opens a dialog with the object name of the label that carries
    // its sentence.
    std::vector<std::pair<std::function<void()>, QString>> dialogs;
    for (auto message : { u"Clipboard does not contain text.", u"Clipboard does not contain HTML.",
             u"Enter a delimiter.", u"Enter a regex pattern.", u"Invalid regular expression.",
             u"Enter text to match.", u"Regular expression took too long to match." }) {
        // `message` is copied because the loop variable is gone when the entry runs; `presenter`
        // outlives the list.
        dialogs.emplace_back(
            [&presenter, message] { presenter.showAlert(message); }, "qt_msgbox_informativelabel");
    }
    for (auto message : { u"Enter the text to split on.",
             u"Enter a regular expression. Matching lines are copied to the clipboard.",
             u"Enter text or a character. Only matching lines are copied to the clipboard." }) {
        dialogs.emplace_back(
            [&presenter, message] { (void)presenter.promptForText(u"Prompt", message, u"|"); }, "message");
    }
    for (auto message : { u"Choose a numbering style.", u"Choose a separator between joined lines.",
             u"Choose how to split the clipboard text into lines.",
             u"Choose a pattern preset or enter your own." }) {
        dialogs.emplace_back(
            [&presenter, message] {
                (void)presenter.promptForChoice(u"Prompt", message, { u"One", u"Two" }, 0);
            },
            "message");
    }
    dialogs.emplace_back([&presenter] { (void)presenter.showFindReplaceDialog(true); }, "message");

    for (auto const& [show, labelName] : dialogs) {
        auto const lines = whatIsShown(show, labelName).lines;
        ASSERT_FALSE(lines.isEmpty());
        auto const sentence = lines.join(' ').toStdString();
        if (lines.size() == 1)
            continue;
        EXPECT_LE(lines.size(), 2) << sentence;
        // At least one space means at least two words.
        EXPECT_GE(lines.last().count(' '), 1) << sentence << ": one word alone on the last line";
        // The last line must be at least half as long as the first. "Choose how to split the
        // clipboard" (33) over "text into lines." (16) would fail, as 32 is less than 33.
        EXPECT_GE(lines.last().size() * 2, lines.first().size()) << sentence << ": lines of uneven length";
    }
    // The alerts' sentences are short enough for one line.
    EXPECT_EQ(whatIsShown([&] { presenter.showAlert(u"Clipboard does not contain text."); },
                  "qt_msgbox_informativelabel")
                  .lines.size(),
        1);
}

TEST(PromptDialog, FixedSizeDialogsAskForATitleAndACloseButtonOnly)
{
    DialogPresenter presenter;
    for (auto const& show :
        std::vector<std::function<void()>> {
            [&] { presenter.showAlert(u"Clipboard does not contain text."); },
            [&] { (void)presenter.promptForText(u"Custom Delimiter", u"Enter the text to split on.", u"|"); },
        }) {
        // Only the hints matter here, so the null name lets any label match.
        auto const hints = whatIsShown(show, QString()).hints;
        auto const minimum = QRegularExpression("minimum size: (\\d+) by (\\d+)").match(hints);
        auto const maximum = QRegularExpression("maximum size: (\\d+) by (\\d+)").match(hints);
        ASSERT_TRUE(minimum.hasMatch() && maximum.hasMatch()) << hints.toStdString();
        // Equal minimum and maximum sizes are what makes a window fixed. Both prefixes, "minimum
        // size:" and "maximum size:", have 13 characters, so mid(13) leaves just the dimensions,
        // such as " 300 by 120".
        EXPECT_EQ(minimum.captured(0).mid(13), maximum.captured(0).mid(13)) << hints.toStdString();
        // The allowed actions are published by the window manager, so these two checks show how it
        // took the hints that the dialog set.
        EXPECT_FALSE(hints.contains("_NET_WM_ACTION_MAXIMIZE")) << hints.toStdString();
        EXPECT_FALSE(hints.contains("_NET_WM_ACTION_RESIZE")) << hints.toStdString();
        // Motif functions and decorations: neither minimise (0x8, 0x20) nor maximise (0x10, 0x40).
        auto const motif
            = QRegularExpression("_MOTIF_WM_HINTS\\S* = (0x[0-9a-f]+), (0x[0-9a-f]+), (0x[0-9a-f]+)")
                  .match(hints);
        ASSERT_TRUE(motif.hasMatch()) << hints.toStdString();
        // The three captures are flags, functions and decorations. The mask 0x18 joins 0x8 and
        // 0x10: functions of 0x26 would pass, while 0x2e would leave 0x8 and fail. 0x60 does the
        // same for the decorations 0x20 and 0x40.
        EXPECT_EQ(motif.captured(2).toUInt(nullptr, 16) & 0x18u, 0u) << hints.toStdString();
        EXPECT_EQ(motif.captured(3).toUInt(nullptr, 16) & 0x60u, 0u) << hints.toStdString();
    }
}

} // namespace
} // namespace wordloom
