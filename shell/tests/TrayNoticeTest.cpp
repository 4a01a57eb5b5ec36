// SPDX-License-Identifier: MIT
#include "shell/TrayNotice.h"

#include <gtest/gtest.h>

namespace wordloom {
namespace {

// Runs each desktop name in a table through trayMissingNoticeFor and checks that the notice opens
// with one fixed sentence and contains the remedy expected for that desktop.
TEST(TrayNotice, NamesTheFixForTheDesktopInUse)
{
    struct Case {
        char const* desktop;
        char const* names;
    };
    Case const cases[] {
        { "GNOME", "AppIndicator extension" },
        { "ubuntu:GNOME", "AppIndicator extension" },
        { "KDE", "plasmashell" },
        { "sway", "waybar" },
        { "Hyprland", "StatusNotifier host" },
        // Unknown or unnamed: the commonest fix.
        { "", "AppIndicator extension" },
        { "XFCE", "AppIndicator extension" },
    };
    for (auto const& c : cases) {
        auto notice = trayMissingNoticeFor(QString::fromLatin1(c.desktop));
        // EXPECT lets the loop go on after a failing row, and the streamed desktop name says which
        // row it was.
        EXPECT_TRUE(notice.startsWith(QStringLiteral("No system tray found."))) << c.desktop;
        EXPECT_TRUE(notice.contains(QLatin1String(c.names))) << c.desktop << ": " << notice.toStdString();
    }
}

} // namespace
} // namespace wordloom
