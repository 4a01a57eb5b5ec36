// SPDX-License-Identifier: MIT
#include "shell/TrayNotice.h"

#include <QStringList>

namespace wordloom {

namespace {

// Compositors built on wlroots, whose bars host StatusNotifier items when asked to.
bool isWlrootsDesktop(QStringView name)
{
    for (auto known : { u"sway", u"Hyprland", u"river", u"Wayfire", u"labwc", u"niri", u"dwl" }) {
        if (name.compare(known, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QString trayMissingNoticeFor(QStringView currentDesktop)
{
    for (auto name : currentDesktop.split(u':')) {
        if (name.compare(u"KDE", Qt::CaseInsensitive) == 0)
            return QStringLiteral("No system tray found. On KDE Plasma the tray is plasmashell's: start "
                                  "plasmashell, or add a System Tray widget to a panel.");
        if (isWlrootsDesktop(name))
            return QStringLiteral("No system tray found. Add a StatusNotifier host to your bar, such as "
                                  "the tray module of waybar.");
    }
    // GNOME, and the desktops that do not say which they are.
    return QStringLiteral("No system tray found. On GNOME, enable the AppIndicator extension.");
}

} // namespace wordloom
