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
    // Shows that the expectations in the lambda really ran; without it the test would pass if the
    // alert never appeared.
    bool answered = false;
    whenAlertShows([&](QMessageBox& alert) {
        answered = true;
        EXPECT_EQ(alert.text(), QStringLiteral("Transform Text with Services"));
        auto paragraphs = alert.informativeText().split(QStringLiteral("\n\n"));
        // Checked before the paragraphs are indexed, since the lines below reach up to
        // paragraphs[3].
        ASSERT_EQ(paragraphs.size(), 4);
        EXPECT_TRUE(paragraphs[0].startsWith(
            QStringLiteral("Select text in any app, then choose Services \u2192 Wordloom")));
        EXPECT_EQ(paragraphs[1],
            QStringLiteral(
                "Available actions: Smart Case, Title Case, UPPERCASE, lowercase, and Capitalize Words."));
        EXPECT_EQ(paragraphs[2],
            QStringLiteral("Services transform text in place and do not require Accessibility permission."));
        EXPECT_TRUE(paragraphs[3].endsWith(QStringLiteral("and enable the Wordloom actions you want.")));
        // Relies on the window icon that main sets.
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
    opener.setAnswer(false); // nothing known on this desktop: still no message
    whenAlertShows([](QMessageBox& alert) {
        auto* open = buttonTitled(alert, QStringLiteral("Open Shortcuts Settings"));
        ASSERT_TRUE(open);
        QTest::mouseClick(open, Qt::LeftButton);
    });
    // Returns once the click above has closed the alert, and by then the opener has been asked.
    showServicesHelp(opener);
    // Exactly one request is expected, even though the opener answers false.
    EXPECT_EQ(opener.opened(), std::vector { SettingsPane::keyboardShortcuts });
    // No second alert is left open to report that the settings could not be opened.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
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
