// SPDX-License-Identifier: MIT
#include "clipboard/ui/PromptDialog.h"
#include "clipboard/ui/DialogPresenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace wordloom {
namespace {

// Runs `interact` on the modal dialog once it is up and active, as a user would.
void whenModalShows(std::function<void(QWidget*)> interact)
{
    // The prompt calls block in their own event loop, so the interaction has to be armed before
    // the dialog is opened; the timer first fires once that loop runs. It lives on the heap
    // because this function returns long before then. Lambdas passed in may capture test locals by
    // reference, since the blocking call keeps those alive.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, interact] {
        auto* modal = QApplication::activeModalWidget();
        // A modal window can exist before it is active, and `QApplication::focusWidget()` has
        // nothing to return until then. Such a tick is skipped and the next one, 20 ms later,
        // looks again.
        if (!modal || !modal->isActiveWindow())
            return;
        // Stopping first keeps `interact` to a single run even if it processes events itself.
        // Deletion is deferred because this lambda, with its copy of `interact`, belongs to the
        // timer's connection and is still running.
        timer->stop();
        timer->deleteLater();
        interact(modal);
    });
    timer->start();
}

QStringList labelTexts(QWidget* dialog)
{
    QStringList texts;
    for (auto* label : dialog->findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}

// The title must match exactly, including any mnemonic ampersand. Callers use the result without a
// null check, so a renamed button crashes the test rather than failing an expectation.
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
        // Taking the field from the focus widget, not by searching the dialog, also proves that
        // the user can type straight away.
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(field);
        placeholder = field->placeholderText();
        EXPECT_EQ(field->size(), QSize(260, 24));
        QTest::keyClick(field, Qt::Key_Return);
    });
    // Return on an untouched field accepts the prompt: the result is a present but empty string,
    // distinct from the `nullopt` of a cancelled prompt, and not the "|" shown as placeholder.
    auto empty = presenter.promptForText(u"Custom Delimiter", u"Enter the text to split on.", u"|");
    EXPECT_EQ(empty, std::u16string());
    EXPECT_TRUE(labels.contains("Custom Delimiter"));
    EXPECT_TRUE(labels.contains("Enter the text to split on."));
    EXPECT_EQ(placeholder, "|");

    // The outer spaces are typed on purpose, since whitespace can be part of a delimiter and must
    // come back unchanged.
    whenModalShows([&](QWidget*) {
        QTest::keyClicks(QApplication::focusWidget(), " a|b ");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(presenter.promptForText(u"T", u"M", u"|"), u" a|b ");

    // Text is entered before cancelling to show that Cancel discards it, so `nullopt` cannot be
    // mistaken for the result of an empty field.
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
    // -1 is no valid option, so the later comparison with 2 fails if the interaction never
    // recorded a selection.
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
    // Index 7 lies past the three options, so the last one, index 2, is preselected and OK returns
    // it unchanged.
    EXPECT_EQ(presenter.promptForChoice(u"Join Lines", u"Choose.", options, 7), 2u);
    EXPECT_EQ(initiallySelected, 2);
    EXPECT_EQ(items, (QStringList { "One", "Two", "Three" }));

    // The default is 0 and the selection moves to 1, which shows that the result follows the
    // pop-up and not the argument.
    whenModalShows([&](QWidget* dialog) {
        dialog->findChild<QComboBox*>()->setCurrentIndex(1);
        buttonTitled(dialog, "OK")->click();
    });
    EXPECT_EQ(presenter.promptForChoice(u"T", u"M", options, 0), 1u);

    whenModalShows([&](QWidget* dialog) { buttonTitled(dialog, "Cancel")->click(); });
    EXPECT_EQ(presenter.promptForChoice(u"T", u"M", options, 0), std::nullopt);

    // With no options the call must return at once. No interaction is armed here, so a dialog that
    // did open would have nothing to close it.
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
        // The second Tab wraps back to the find field, so the check box and buttons are not part
        // of the Tab cycle.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialogView->findField());
        // The box was unchecked above, so one click makes the third member of the expected request
        // true.
        dialogView->matchCase()->click();
        buttonTitled(dialog, "Replace All")->click();
    });
    auto request = presenter.showFindReplaceDialog(true);
    ASSERT_TRUE(request);
    EXPECT_EQ(*request, (FindReplaceRequest { u" a ", u"b ", true }));
}

TEST(PromptDialog, FindReplaceLayoutFollowsItsMeasures)
{
    // The dialog is shown without blocking, so the test can measure it directly and needs no
    // timer. Waiting for exposure matters because the layout gives widgets their final geometry
    // only when the window is shown.
    FindReplaceDialog dialog(false);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* find = dialog.findField();
    auto* replace = dialog.replaceField();
    // Child positions are relative to the parent, so the fields, labels and check box can be
    // compared directly only while they share this container.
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
    // `QRect::bottom()` is the last row inside the rectangle, hence the + 1 before the gap of 12.
    // A label at y 2 with height 20 would have bottom 21 and put the next row at 34.
    EXPECT_EQ(replaceLabel->y(), findLabel->geometry().bottom() + 1 + 12);
    EXPECT_EQ(find->x(), 108 + 8);
    // Starting at 116 and ending at 320 leaves the field 204 wide.
    EXPECT_EQ(find->geometry().right() + 1, 320);
    // Centres are compared instead of tops because a field and its label may differ in height.
    EXPECT_EQ(find->geometry().center().y(), findLabel->geometry().center().y());
    EXPECT_EQ(replace->geometry().center().y(), replaceLabel->geometry().center().y());
    EXPECT_EQ(dialog.matchCase()->x(), find->x());
    EXPECT_EQ(dialog.matchCase()->y(), replaceLabel->geometry().bottom() + 1 + 12);
    EXPECT_LE(dialog.matchCase()->geometry().bottom() + 1, 94);
    // Nothing has been typed yet, and the dialog must not be confirmable with an empty find field.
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
    // The properties are copied out while the box is open and checked after `showAlert` returns,
    // so the expectations never touch a closed dialog.
    whenModalShows([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_TRUE(box);
        text = box->text();
        informative = box->informativeText();
        icon = box->icon();
        buttons = box->buttons().size();
        QTest::keyClick(box, Qt::Key_Return);
    });
    presenter.showAlert(u"Clipboard does not contain text.");
    EXPECT_EQ(text, "Wordloom");
    EXPECT_EQ(informative, "Clipboard does not contain text.");
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(buttons, 1);
}

} // namespace
} // namespace wordloom

int main(int argc, char** argv)
{
    // Widgets need a live `QApplication`, so it is created before the tests run and outlives them.
    // Qt removes the arguments it recognises from `argc` and `argv` before GoogleTest reads the
    // rest.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
