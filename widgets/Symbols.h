// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QString>

namespace wordloom {

// A named symbol of the interface: the desktop's icon theme first, our bundled drawing when
// the theme has none. Unknown names give an empty icon.
QIcon symbolIcon(QString const& name);

// The program's own icon in its colours, used for the tray, the windows and the prompts; the
// "textformat" symbol is its one-colour outline.
QIcon applicationIcon();

} // namespace wordloom
