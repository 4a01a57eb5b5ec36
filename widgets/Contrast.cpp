// SPDX-License-Identifier: MIT
#include "widgets/Contrast.h"

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>

namespace wordloom {

namespace {

// Measures how well two colours can be told apart and shifts colours until text on them can be
// read. Each channel is linearised and weighted into a luminance, and two luminances make the
// ratio that the other functions compare with a target. For a button the palette's fill is not
// enough, as the style may paint something else: the panel is drawn off screen, at rest and
// hovered, and its pixels are measured. The fill is therefore adjusted in a loop that sets the
// palette and draws again.
double channelLuminance(double channel)
{
    // Undoes the sRGB curve, linear near black and a power above it: a channel of 0.5 becomes
    // about 0.214.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double relativeLuminance(QColor const& colour)
{
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * channelLuminance(colour.redF()) + 0.7152 * channelLuminance(colour.greenF())
        + 0.0722 * channelLuminance(colour.blueF());
}

bool isLight(QColor const& colour)
{
    // Whichever of black and white stands out more from it.
    return contrastRatio(colour, Qt::black) >= contrastRatio(colour, Qt::white);
}

// The fill as the style paints it for a button in this state, drawn off screen.
QImage renderedButton(QPushButton const& button, QStyle::State extraState)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    // The size hint stands in for the real size, so the button can be measured before it is laid
    // out or shown.
    option.rect = QRect(QPoint(0, 0), button.sizeHint());
    option.state |= QStyle::State_Raised | extraState;
    // Without this the result could change with the keyboard focus.
    option.state &= ~QStyle::State_HasFocus;
    if (button.isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    // Where the style paints nothing or blends, the window colour shows through, as it would
    // behind the real button.
    image.fill(button.palette().color(QPalette::Window));
    QPainter painter(&image);
    button.style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, &button);
    return image;
}

// The fill along the button's middle column, away from its frame.
double lowestContrastOnFill(QImage const& fill, QColor const& text)
{
    // Starts at the highest ratio there is, so a measured pixel can only lower it. A fill of six
    // rows or fewer has no row to measure and yields 21.
    double lowest = 21;
    int const x = fill.width() / 2;
    for (int y = 3; y < fill.height() - 3; ++y)
        lowest = std::min(lowest, contrastRatio(text, fill.pixelColor(x, y)));
    return lowest;
}

} // namespace

double contrastRatio(QColor const& a, QColor const& b)
{
    double const lighter = std::max(relativeLuminance(a), relativeLuminance(b));
    double const darker = std::min(relativeLuminance(a), relativeLuminance(b));
    // The 0.05 keeps the divisor above zero: white on black is 1.05 / 0.05 = 21, and equal colours
    // give 1.
    return (lighter + 0.05) / (darker + 0.05);
}

QColor mixedColour(QColor const& from, QColor const& to, double fraction)
{
    auto mix = [fraction](double a, double b) { return a + (b - a) * fraction; };
    return QColor::fromRgbF(static_cast<float>(mix(from.redF(), to.redF())),
        static_cast<float>(mix(from.greenF(), to.greenF())),
        static_cast<float>(mix(from.blueF(), to.blueF())));
}

QColor withContrast(QColor const& colour, QColor const& background, double ratio)
{
    QColor const extreme = isLight(background) ? QColor(Qt::black) : QColor(Qt::white);
    // Twenty steps of 5 %: fine enough to stop close to the ratio, and the extreme at the end.
    for (int step = 0; step <= 20; ++step) {
        QColor candidate = mixedColour(colour, extreme, step / 20.0);
        if (contrastRatio(candidate, background) >= ratio)
            return candidate;
    }
    // Reached only when even black or white misses the ratio. The better of the two gives at least
    // about 4.58 on any background, so a ratio of 4.5 is met inside the loop.
    return extreme;
}

QColor secondaryTextColour(QPalette const& palette, double fraction)
{
    QColor const text = palette.color(QPalette::WindowText);
    QColor faded = mixedColour(text, palette.color(QPalette::Window), fraction);
    // The second pass starts from the result of the first. When window and base call for the same
    // extreme, it only moves the colour further the same way and keeps what the first pass gained.
    faded = withContrast(faded, palette.color(QPalette::Window), textContrast);
    return withContrast(faded, palette.color(QPalette::Base), textContrast);
}

double buttonTextContrast(QPushButton const& button)
{
    QColor const text = button.palette().color(QPalette::ButtonText);
    return std::min(lowestContrastOnFill(renderedButton(button, {}), text),
        lowestContrastOnFill(renderedButton(button, QStyle::State_MouseOver), text));
}

void makeButtonTextReadable(QPushButton& button)
{
    QPalette palette = button.palette();
    QColor const fill = palette.color(QPalette::Button);
    QColor const extreme
        = isLight(palette.color(QPalette::ButtonText)) ? QColor(Qt::black) : QColor(Qt::white);
    // Every step mixes from the original fill, so steps do not compound: step 5 is 25 % of the way
    // to the extreme. The palette has to be set inside the loop because the condition measures the
    // button itself. After step 20 the fill is the extreme and the search ends.
    for (int step = 0; step <= 20 && buttonTextContrast(button) < textContrast; ++step) {
        palette.setColor(QPalette::Button, mixedColour(fill, extreme, step / 20.0));
        button.setPalette(palette);
    }
}

} // namespace wordloom
