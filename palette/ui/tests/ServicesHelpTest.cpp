// SPDX-License-Identifier: MIT
#include "palette/ui/ServicesHelp.h"

#include "platform/memory/MemorySettingsPaneOpener.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace wordloom {
namespace {

// Answers the alert once it is up, as the user would.
void whenAlertShows(std::function<void(QMessageBox&)> answer)
{
    // Call this before showServicesHelp, which blocks until the alert is closed; the timer fires
    // from within the alert's own event loop. The application owns the timer in case no alert ever
    // comes up.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Not up yet, so the next tick, 20 ms later, looks again.
        if (!alert || !alert->isVisible())
            return;
        // Deleted later because this code runs inside the timer's own signal. Stopping it before
        // the answer keeps a further tick from answering twice if the answer processes events.
        poll->deleteLater();
        poll->stop();
        answer(*alert);
    });
    poll->start(20);
}

// Compares the whole label and returns null when no button has it, so callers check the result
// before using it.
QAbstractButton* buttonTitled(QMessageBox& alert, QString const& title)
{
    for (auto* button : alert.buttons()) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

TEST(ServicesHelpTest, ShowsTheFourParagraphsAndOkClosesWithoutOpeningSettings)
{
    MemorySettingsPaneOpener opener;
    opener.setLocation(u"Settings \u2192 Keyboard \u2192 Application Shortcuts");
    bool answered = false;
    whenAlertShows([&](QMessageBox& alert) {
        answered = true;
        EXPECT_EQ(alert.text(), QStringLiteral("Transform Text in Place"));
        auto paragraphs = alert.informativeText().split(QStringLiteral("\n\n"));
        ASSERT_EQ(paragraphs.size(), 4);
        EXPECT_TRUE(paragraphs[0].startsWith(QStringLiteral(
            "Select text in any app, then press the keyboard shortcut you gave a Wordloom transform")));
        EXPECT_EQ(paragraphs[1],
            QStringLiteral(
                "Available actions: Smart Case, Title Case, UPPERCASE, lowercase, and Capitalize Words."));
        EXPECT_EQ(paragraphs[2],
            QStringLiteral(
                "In-place transforms replace the selection and do not require any special permission."));
        EXPECT_TRUE(paragraphs[3].startsWith(QStringLiteral(
            "To add a keyboard shortcut, open Settings \u2192 Keyboard \u2192 Application Shortcuts and add "
            "the command wordloom --service transformTitleCase")));
        EXPECT_FALSE(alert.iconPixmap().isNull());
        ASSERT_EQ(alert.buttons().size(), 2);
        auto* ok = buttonTitled(alert, QStringLiteral("OK"));
        ASSERT_TRUE(ok);
        EXPECT_EQ(alert.defaultButton(), ok);
        EXPECT_TRUE(buttonTitled(alert, QStringLiteral("Open Shortcuts Settings")));
        // Return takes the default button.
        QTest::keyClick(&alert, Qt::Key_Return);
    });
    showServicesHelp(opener);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(opener.opened().empty());
}

TEST(ServicesHelpTest, OpenShortcutsSettingsOpensTheKeyboardShortcutsPane)
{
    MemorySettingsPaneOpener opener;
    opener.setAnswer(false); // it did not start after all: still no message
    whenAlertShows([](QMessageBox& alert) {
        auto* open = buttonTitled(alert, QStringLiteral("Open Shortcuts Settings"));
        ASSERT_TRUE(open);
        QTest::mouseClick(open, Qt::LeftButton);
    });
    showServicesHelp(opener);
    EXPECT_EQ(opener.opened(), std::vector { SettingsPane::keyboardShortcuts });
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A desktop without a shortcuts pane gets no button that would do nothing, and the text says
// what to do instead.
TEST(ServicesHelpTest, WithoutAShortcutsPaneOnlyOkIsOfferedAndTheTextSaysWhereToBindTheCommand)
{
    MemorySettingsPaneOpener opener;
    opener.setHasPanes(false);
    bool answered = false;
    whenAlertShows([&](QMessageBox& alert) {
        answered = true;
        ASSERT_EQ(alert.buttons().size(), 1);
        EXPECT_EQ(alert.buttons().front()->text(), QStringLiteral("OK"));
        EXPECT_TRUE(alert.informativeText().endsWith(
            QStringLiteral("to a key in your desktop's keyboard settings.")));
        QTest::keyClick(&alert, Qt::Key_Return);
    });
    showServicesHelp(opener);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(opener.opened().empty());
}

} // namespace
} // namespace wordloom

// A custom main is needed because widgets require a QApplication that exists before the first test
// and outlives the last.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // The style's own pixmap is the fallback where the icon theme lacks the named icon, so the
    // icon check does not depend on an installed theme.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("dialog-information"),
        QIcon(QApplication::style()->standardPixmap(QStyle::SP_MessageBoxInformation))));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
