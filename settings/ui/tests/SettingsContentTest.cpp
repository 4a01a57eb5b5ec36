// SPDX-License-Identifier: MIT
// The Settings content and the terms sheet in one process, where what the user sees can be
// checked against the store directly.
#include "platform/memory/MemoryUserDefaults.h"
#include "settings/AppSettings.h"
#include "settings/ProtectedTermsStore.h"
#include "settings/ui/ProtectedTermsEditorView.h"
#include "settings/ui/ProtectedTermsListView.h"
#include "testsupport/ButtonFace.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace wordloom {
namespace {

// Checks the Settings form and the protected terms sheet by building the real widgets over
// settings and a terms store kept in memory. openSheet() seeds the defaults, builds the store on
// them and shows a sheet whose text prompt returns m_answer, so a test sets the answer before it
// calls addTerm(); an empty one stands for a cancel. The tests then compare rows, labels and
// buttons with the store or with expected texts. Each openSheet() replaces the store, so a sheet
// opened earlier must be gone by then. The defaults are declared first because the settings and
// the store refer to them until they are destroyed.
class SettingsContentTest : public ::testing::Test {
protected:
    std::unique_ptr<ProtectedTermsListView> openSheet(std::vector<std::string> const& stored)
    {
        // Written before the store is built, so that the store starts out from this list.
        m_defaults.setObject(stored, ProtectedTermsStore::storageKey);
        m_terms = std::make_unique<ProtectedTermsStore>(m_defaults);
        auto sheet = std::make_unique<ProtectedTermsListView>(
            *m_terms, [this](auto, auto, auto) { return m_answer; });
        sheet->show();
        return sheet;
    }

    void selectRows(ProtectedTermsListView& sheet, QStringList const& texts)
    {
        auto* table = sheet.table();
        for (auto const& text : texts) {
            // Finds the first row with the text, so for a doubled term just one of its rows is
            // selected.
            int row = static_cast<int>(sheet.rowTexts().indexOf(text));
            // A fatal assertion leaves only this helper, not the test that called it.
            ASSERT_GE(row, 0) << text.toStdString();
            // Select without Clear adds to the selection, which lets several texts be picked in
            // turn.
            table->selectionModel()->select(
                table->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    MemoryUserDefaults m_defaults;
    AppSettings m_settings { m_defaults };
    std::unique_ptr<ProtectedTermsStore> m_terms;
    std::optional<std::u16string> m_answer;
};

// Gives the first button with exactly this text, or null, which callers must check.
QPushButton* buttonTitled(QWidget& window, QString const& title)
{
    for (auto* button : window.findChildren<QPushButton*>()) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

TEST_F(SettingsContentTest, DoneIsTheProminentButtonOfSettingsAndOfTheSheet)
{
    ProtectedTermsStore terms(m_defaults);
    ProtectedTermsEditorView view(terms, m_settings, {}, [] {});
    view.show();
    auto sheet = openSheet({ "API" });
    // Both windows have to be exposed before the button colours are measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view) && QTest::qWaitForWindowExposed(sheet.get()));
    struct Case {
        QWidget* window;
        char const* plain;
    } const cases[] = { { &view, "Restore Default Shortcuts" }, { sheet.get(), "Restore Defaults" } };
    for (auto const& c : cases) {
        auto* done = buttonTitled(*c.window, QStringLiteral("Done"));
        auto* plain = buttonTitled(*c.window, QString::fromUtf8(c.plain));
        // Stops here if a title has changed, since the measurement below needs both buttons.
        ASSERT_TRUE(done && plain) << c.plain;
        // Done must be more than twice as close to the accent colour as the plain button: with the
        // plain one at 100, Done has to stay below 50. A mere slight difference would not pass.
        EXPECT_LT(testing::distanceFromAccent(done) * 2, testing::distanceFromAccent(plain))
            << "Done beside " << c.plain;
    }
}

TEST_F(SettingsContentTest, FailureLinesComeAndGoWithTheirFlags)
{
    ProtectedTermsStore terms(m_defaults);
    ProtectedTermsEditorView view(terms, m_settings, {}, [] {});
    view.show();
    // Looks at the labels anew on each call and counts only visible ones, so a line that exists
    // but is hidden is taken as gone. Sections count from 0, so 1 to 2 picks the second and third
    // words, enough to tell the lines apart.
    auto shown = [&] {
        QStringList texts;
        for (auto* label : view.findChildren<QLabel*>()) {
            if (label->isVisible() && label->text().contains(QStringLiteral("could not be registered")))
                texts << label->text().section(QLatin1Char(' '), 1, 2);
        }
        return texts;
    };
    EXPECT_TRUE(shown().isEmpty());
    m_settings.setRegistrationFailed(KeyboardShortcutID::pastePlainText, true);
    m_settings.setRegistrationFailed(KeyboardShortcutID::palette, true);
    // The paste failure was set first, yet the palette line comes first: the order is that of the
    // form, not of the failures.
    EXPECT_EQ(shown(), (QStringList { "floating palette", "Paste as" }));
    m_settings.setRegistrationFailed(KeyboardShortcutID::palette, false);
    EXPECT_EQ(shown(), (QStringList { "Paste as" }));
}

// A button that would open a pane the desktop does not have is not shown at all.
TEST_F(SettingsContentTest, SettingsPaneButtonsAppearOnlyWhereTheDesktopHasThePane)
{
    ProtectedTermsStore terms(m_defaults);
    auto buttonTitles = [&](bool offered) {
        SettingsActions actions;
        actions.offersKeyboardShortcutsSettings = [offered] { return offered; };
        actions.offersScreenRecordingSettings = [offered] { return offered; };
        // A new view for each call, because the desktop is asked once, while the view is built. It
        // is never shown, so what counts is whether the buttons exist at all.
        ProtectedTermsEditorView view(terms, m_settings, actions, [] {});
        QStringList titles;
        for (auto* button : view.findChildren<QPushButton*>()) {
            if (button->text().startsWith(QStringLiteral("Open ")))
                titles << button->text();
        }
        return titles;
    };
    EXPECT_EQ(buttonTitles(false), QStringList {});
    EXPECT_EQ(buttonTitles(true),
        (QStringList { "Open Screen Access Settings", "Open Keyboard Shortcuts Settings" }));
}

// Where a portal asks before each picture, the capture's help says so; what is kept is said either way.
TEST_F(SettingsContentTest, TheCaptureHelpSaysWhenTheDesktopAsksAndWhatIsKept)
{
    ProtectedTermsStore terms(m_defaults);
    auto captureHelp = [&](bool asks) {
        SettingsActions actions;
        actions.screenCaptureAsks = [asks] { return asks; };
        ProtectedTermsEditorView view(terms, m_settings, actions, [] {});
        for (auto* label : view.findChildren<QLabel*>()) {
            // Takes the first label that starts this way. If there is none, the empty string
            // returned below fails both expectations.
            if (label->text().startsWith(QStringLiteral("Press ")))
                return label->text();
        }
        return QString();
    };
    // The part common to both cases. Only the end of the help is compared, so the wording before
    // it is left open.
    QString const kept
        = QStringLiteral("and the picture is never saved. Recognition stays on this computer; the "
                         "text of the last ten captures stays in Capture History until you "
                         "choose Clear Capture History in the tray menu.");
    EXPECT_TRUE(captureHelp(false).endsWith(QStringLiteral("only for that capture, ") + kept));
    EXPECT_TRUE(captureHelp(true).endsWith(
        QStringLiteral("only for that capture (your desktop may ask you to allow it), ") + kept));
}

TEST_F(SettingsContentTest, RowsAreKeyedByPositionSoADoubledTermGoesWhole)
{
    // A hand-edited file can hold one term twice: two rows, each selectable on its own.
    auto sheet = openSheet({ "Foo", "Term10", "Foo", "Term2" });
    // Sorting puts equal terms side by side and reads digits as numbers: Term2 stands before
    // Term10, where a plain character comparison would turn them round.
    EXPECT_EQ(sheet->rowTexts(), (QStringList { "Foo", "Foo", "Term2", "Term10" }));
    EXPECT_FALSE(sheet->removeButton()->isEnabled());
    selectRows(*sheet, { "Foo" });
    // One row only, although both read Foo: selecting goes by position, not by text.
    EXPECT_EQ(sheet->table()->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(sheet->removeButton()->isEnabled());
    QTest::mouseClick(sheet->removeButton(), Qt::LeftButton);
    // Removing goes by the text: one selected row took both Foo entries out of the list. Nothing
    // is selected afterwards, so the remove button is off again.
    EXPECT_EQ(sheet->rowTexts(), (QStringList { "Term2", "Term10" }));
    EXPECT_FALSE(sheet->removeButton()->isEnabled());
}

TEST_F(SettingsContentTest, TheSheetFollowsChangesMadeElsewhere)
{
    auto sheet = openSheet({ "b", "a" });
    // Changes the store directly, past the sheet, which has to notice by itself and sort the new
    // term in.
    m_terms->addTerm(u"c");
    EXPECT_EQ(sheet->rowTexts(), (QStringList { "a", "b", "c" }));
    m_terms->restoreDefaults();
    // The number of built-in terms; it has to change along with that list.
    EXPECT_EQ(sheet->rowTexts().size(), 23);
}

TEST_F(SettingsContentTest, AddGoesThroughTheStoreAndACancelAddsNothing)
{
    auto sheet = openSheet({ "LLC" });
    // The spaces around the answer must not reach the store.
    m_answer = u" Acme Corp ";
    sheet->addTerm();
    // The store appends the new term, although the sorted sheet would put Acme Corp above LLC.
    EXPECT_EQ(m_terms->terms(), (std::vector<std::u16string> { u"LLC", u"Acme Corp" }));
    // An empty answer is what the prompt gives on a cancel; the two terms from before must remain.
    m_answer.reset();
    sheet->addTerm();
    EXPECT_EQ(m_terms->terms().size(), 2u);
}

TEST_F(SettingsContentTest, AnAddedTermLeavesTheSelectionAsItWas)
{
    auto sheet = openSheet({ "b", "d" });
    selectRows(*sheet, { "d" });
    // Sorts between the two, so d moves from row 1 to row 2. A selection kept by row number would
    // now be on c.
    m_answer = u"c";
    sheet->addTerm();
    EXPECT_EQ(sheet->rowTexts(), (QStringList { "b", "c", "d" }));
    // Read back as texts, so the check holds whatever row the term has moved to.
    QStringList selected;
    for (auto const& index : sheet->table()->selectionModel()->selectedRows())
        selected << sheet->rowTexts().at(index.row());
    EXPECT_EQ(selected, (QStringList { "d" }));
    EXPECT_TRUE(sheet->removeButton()->isEnabled());
}

TEST_F(SettingsContentTest, TheHeaderTurnsTheOrderRound)
{
    auto sheet = openSheet({ "b", "a", "c" });
    auto* header = sheet->table()->horizontalHeader();
    EXPECT_TRUE(header->isSortIndicatorShown());
    // Sent to the viewport, since a header view is a scroll area and gets its mouse events there.
    // The column is already sorted upwards, so the first click turns it downwards and the second
    // one back.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(20, header->height() / 2));
    EXPECT_EQ(sheet->rowTexts(), (QStringList { "c", "b", "a" }));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(20, header->height() / 2));
    EXPECT_EQ(sheet->rowTexts(), (QStringList { "a", "b", "c" }));
}

} // namespace
} // namespace wordloom
