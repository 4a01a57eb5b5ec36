// SPDX-License-Identifier: MIT
#include "settings/ui/SettingsNavigationButton.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace wordloom {

namespace {

// Two buttons that draw themselves instead of using the style's push button look: a bordered row
// with a chevron, and a text link. Clicks, keyboard handling and the pressed state still come from
// QPushButton; only size and painting are replaced. Each sizeHint has to allow for the margins its
// paintEvent uses, so the two change together.
constexpr int horizontalPadding = 12;
constexpr int verticalPadding = 8;
constexpr qreal cornerRadius = 6;

// A chevron at the trailing edge says the row leads somewhere.
void paintChevron(QPainter& painter, QRectF const& box, QColor const& colour)
{
    qreal const size = 4;
    // With the box's right edge at 300 and its centre at y = 16, the tip is at (288, 16) and the
    // arms start at (284, 9.6) and (284, 22.4).
    QPointF const tip(box.right() - horizontalPadding, box.center().y());
    QPainterPath chevron;
    chevron.moveTo(tip + QPointF(-size, -size * 1.6));
    chevron.lineTo(tip);
    chevron.lineTo(tip + QPointF(-size, size * 1.6));
    painter.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);
}

} // namespace

SettingsNavigationButton::SettingsNavigationButton(QString const& title, QWidget* parent)
    : QPushButton(title, parent)
{
    setAutoDefault(false);
    setFlat(true);
    // Takes the full width of the form while the height stays at the size hint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize SettingsNavigationButton::sizeHint() const
{
    QSize const label = fontMetrics().size(Qt::TextSingleLine, text());
    // The extra 16 keeps the title clear of the chevron. A title 100 wide asks for 140, which
    // leaves a text area of 116 with the chevron in its last 4 or so pixels.
    return { label.width() + 2 * horizontalPadding + 16, label.height() + 2 * verticalPadding };
}

void SettingsNavigationButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF const box = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    QColor background = palette().color(QPalette::Base);
    if (isDown())
        background = palette().color(QPalette::Midlight);
    QColor border = palette().color(QPalette::Mid);
    border.setAlphaF(0.35f);
    painter.setPen(QPen(border, 0.5));
    painter.setBrush(background);
    painter.drawRoundedRect(box, cornerRadius, cornerRadius);

    painter.setPen(palette().color(QPalette::Text));
    QRect const textArea
        = rect().adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    painter.drawText(textArea, Qt::AlignLeading | Qt::AlignVCenter, text());
    // The brush still holds the row's background, so the area drawPath fills between the arms does
    // not show.
    paintChevron(painter, box, palette().color(QPalette::PlaceholderText));

    // The base class's painting is not called, so the focus frame must be drawn here for keyboard
    // users to see it.
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

SettingsLinkButton::SettingsLinkButton(QString const& title, QWidget* parent)
    : QPushButton(title, parent)
{
    setAutoDefault(false);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    // Repainted on hover for the underline.
    setAttribute(Qt::WA_Hover);
    // Never wider than its hint, so the empty space beside the text is not clickable.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize SettingsLinkButton::sizeHint() const
{
    QSize const label = fontMetrics().size(Qt::TextSingleLine, text());
    // Matches the 2 pixel inset on each side in paintEvent.
    return { label.width() + 4, label.height() + 4 };
}

void SettingsLinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont font = this->font();
    // The underline also marks keyboard focus, as no focus frame is drawn.
    font.setUnderline(underMouse() || hasFocus());
    painter.setFont(font);
    painter.setPen(palette().color(isDown() ? QPalette::LinkVisited : QPalette::Link));
    painter.drawText(rect().adjusted(2, 2, -2, -2), Qt::AlignLeading | Qt::AlignVCenter, text());
}

} // namespace wordloom
