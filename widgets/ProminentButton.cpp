// SPDX-License-Identifier: MIT
#include "widgets/ProminentButton.h"

#include "widgets/Contrast.h"

#include <QPalette>
#include <QPushButton>

namespace wordloom {

// Starts from the parent's palette when there is one, so an earlier accent is dropped instead of
// built upon. The readability pass comes last because it measures the button with its new colours.
void setProminent(QPushButton* button, bool prominent)
{
    auto palette = button->parentWidget() ? button->parentWidget()->palette() : button->palette();
    if (prominent) {
        palette.setColor(QPalette::Button, palette.color(QPalette::Highlight));
        palette.setColor(QPalette::ButtonText, palette.color(QPalette::HighlightedText));
    }
    button->setPalette(palette);
    if (prominent)
        makeButtonTextReadable(*button);
}

} // namespace wordloom
