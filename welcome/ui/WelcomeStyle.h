// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace wordloom::welcome {

// The guide's type scale, relative to the desktop's body font so it follows the user's size.
enum class TextStyle {
    title,
    title2,
    headline,
    body,
    bodyMedium,
    callout,
    caption,
};
QFont styledFont(TextStyle style, QFont const& body);

// Secondary text: the text colour faded towards the background, as the desktop draws hints.
QColor secondaryColor(QWidget const* widget);
QColor separatorColor(QWidget const* widget);

// A label that wraps and takes the guide's font and, when asked, its secondary colour.
QLabel* label(QString const& text, TextStyle style, bool secondary, QWidget* parent);

// Flat, coloured like a link, with a pointing hand: a button that reads as a link.
QPushButton* linkButton(QString const& title, QWidget* parent);

// How the guide hides a widget from assistive technology while it stays on screen.
void setAccessibilityHidden(QWidget* widget, bool hidden);
bool isAccessibilityHidden(QWidget const* widget);

} // namespace wordloom::welcome
