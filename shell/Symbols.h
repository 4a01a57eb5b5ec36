// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QString>

namespace wordloom {

// A named symbol of the interface: the desktop's icon theme first, our bundled drawing when
// the theme has none. Unknown names give an empty icon.
QIcon symbolIcon(QString const& name);

// The program's own icon, used for the tray, the windows and the prompts.
QIcon applicationIcon();

} // namespace wordloom
