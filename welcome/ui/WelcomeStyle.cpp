// SPDX-License-Identifier: MIT
#include "welcome/ui/WelcomeStyle.h"

#include "widgets/Contrast.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

namespace wordloom::welcome {

namespace {

// Supplies the guide's shared look: fonts scaled from the body font, colours taken from a widget's
// palette, and ready-made labels and link buttons that combine the two. It also marks widgets as
// hidden from assistive technology by setting a dynamic property under this name, which leaves
// them visible on screen.
constexpr char accessibilityHiddenProperty[] = "wordloomAccessibilityHidden";

} // namespace

// Multiplies the body size by the step's scale, so the guide follows the desktop's font size. A
// 13-point body gives a 22-point title and a 12-point callout.
QFont styledFont(TextStyle style, QFont const& body)
{
    // The proportions of the original type scale to its 13-point body text.
    struct Step {
        double scale;
        QFont::Weight weight;
    };
    auto step = [style]() -> Step {
        switch (style) {
        case TextStyle::title:
            return { 22.0 / 13, QFont::DemiBold };
        case TextStyle::title2:
            return { 17.0 / 13, QFont::DemiBold };
        case TextStyle::headline:
            return { 1.0, QFont::DemiBold };
        case TextStyle::body:
            return { 1.0, QFont::Normal };
        case TextStyle::bodyMedium:
            return { 1.0, QFont::Medium };
        case TextStyle::callout:
            return { 12.0 / 13, QFont::Normal };
        case TextStyle::caption:
            return { 10.0 / 13, QFont::Normal };
        }
        return { 1.0, QFont::Normal };
    }();
    QFont result(body);
    // A font set in pixels reports a point size of -1, so it is scaled by pixels instead. Adding
    // 0.5 rounds to the nearest: a 15-pixel body gives a callout of 13.85, stored as 14.
    if (body.pointSizeF() > 0)
        result.setPointSizeF(body.pointSizeF() * step.scale);
    else
        result.setPixelSize(static_cast<int>(body.pixelSize() * step.scale + 0.5));
    result.setWeight(step.weight);
    return result;
}

QColor secondaryColor(QWidget const* widget)
{
    auto const& palette = widget->palette();
    return secondaryTextColour(palette, 0.4);
}

QColor separatorColor(QWidget const* widget)
{
    auto const& palette = widget->palette();
    return mixedColour(palette.color(QPalette::WindowText), palette.color(QPalette::Window), 0.8);
}

// The parent must not be null, since its font and palette are read here. Plain text format shows
// characters such as < as they are.
QLabel* label(QString const& text, TextStyle style, bool secondary, QWidget* parent)
{
    auto* result = new QLabel(text, parent);
    result->setTextFormat(Qt::PlainText);
    result->setWordWrap(true);
    result->setFont(styledFont(style, parent->font()));
    if (secondary) {
        auto palette = result->palette();
        palette.setColor(QPalette::WindowText, secondaryColor(parent));
        result->setPalette(palette);
    }
    return result;
}

QPushButton* linkButton(QString const& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    auto palette = button->palette();
    palette.setColor(QPalette::ButtonText, palette.color(QPalette::Link));
    button->setPalette(palette);
    // A link has no button padding: its text lines up with the labels around it.
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0px; text-align: left; }"
                                         "QPushButton:hover { text-decoration: underline; }"));
    // Keeps the button at its own size, so the hand cursor and the clickable area do not stretch
    // across the column.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

void setAccessibilityHidden(QWidget* widget, bool hidden)
{
    widget->setProperty(accessibilityHiddenProperty, hidden);
}

bool isAccessibilityHidden(QWidget const* widget)
{
    // A widget that was never marked has no such property; the invalid value converts to false, so
    // it counts as not hidden.
    return widget->property(accessibilityHiddenProperty).toBool();
}

} // namespace wordloom::welcome
