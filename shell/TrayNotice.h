// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

namespace wordloom {

// What Settings says when no tray could take the icon, with the fix for the desktop named by
// XDG_CURRENT_DESKTOP (a colon-separated list).
QString trayMissingNoticeFor(QStringView currentDesktop);

} // namespace wordloom
