// SPDX-License-Identifier: MIT
#include "widgets/WindowFlags.h"

#include <QWidget>

namespace wordloom {

// CustomizeWindowHint turns off the default decorations, so only the hints given here count.
// Changing flags hides a visible widget, so call this before showing it.
void setCloseOnlyWindowFlags(QWidget* dialog)
{
    auto flags = dialog->windowFlags();
    flags &= ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint | Qt::WindowSystemMenuHint);
    dialog->setWindowFlags(
        flags | Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

} // namespace wordloom
