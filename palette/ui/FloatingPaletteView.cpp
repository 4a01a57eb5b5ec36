// SPDX-License-Identifier: MIT
#include "palette/ui/FloatingPaletteView.h"

#include "widgets/Contrast.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace wordloom {

namespace {

// Reached with Tab, but a click leaves the focus where it was.
constexpr auto buttonFocus = Qt::TabFocus;

constexpr int padding = 14;
constexpr int spacing = 10;
constexpr double borderWidth = 0.5;
constexpr double borderOpacity = 0.4;

QFont headlineFont(QFont font)
{
    font.setBold(true);
    return font;
}

QFont captionFont(QFont font)
{
    // Scales whatever size the label already has, so the caption follows the user's font setting:
    // 10 pt becomes 8.5 pt.
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

// Makes a small, dimmed label. The colour is worked out from the label's own palette and set on a
// copy, which then has to be handed back with setPalette. Word wrap is needed because the card has
// a fixed width: 280 less 14 of padding on either side leaves 252 pixels for the text.
QLabel* secondaryLabel(QString const& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(captionFont(label->font()));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, secondaryTextColour(palette));
    label->setPalette(palette);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The one table of titles, symbols and help texts. addModeButton also uses the title as the
// button's object name and accessible name, so changing a title here changes those too.
PaletteMode paletteMode(TextTransformKind kind)
{
    switch (kind) {
    case TextTransformKind::smartCase:
        return { kind, QStringLiteral("Smart Case"), QStringLiteral("text.badge.checkmark"),
            QStringLiteral("Fix inconsistent capitalization while protecting brands and links") };
    case TextTransformKind::titleCase:
        return { kind, QStringLiteral("Title Case"), QStringLiteral("textformat.size"),
            QStringLiteral("Capitalize significant words for titles") };
    case TextTransformKind::uppercase:
        return { kind, QStringLiteral("UPPERCASE"), QStringLiteral("textformat.abc"),
            QStringLiteral("Convert to uppercase") };
    case TextTransformKind::lowercase:
        return { kind, QStringLiteral("lowercase"), QStringLiteral("textformat.abc.dottedunderline"),
            QStringLiteral("Convert to lowercase") };
    case TextTransformKind::capitalizeWords:
        return { kind, QStringLiteral("Capitalize Words"), QStringLiteral("textformat"),
            QStringLiteral("Capitalize every word") };
    }
    // Reached only by a value that matches no case above; it yields a mode with empty strings.
    // Leaving out a default lets a compiler warn when a new kind has no case.
    return {};
}

// Builds the card from top to bottom, so the order of the add calls is the order on screen. The
// layout has to be created first, because the add methods fetch it through layout(). hasText both
// picks the explanation and decides whether the transform buttons are enabled.
FloatingPaletteView::FloatingPaletteView(bool hasText, Callbacks callbacks,
    std::vector<TextTransformKind> modes, SymbolIcons symbols, QWidget* parent)
    : QWidget(parent)
    , m_callbacks(std::move(callbacks))
    , m_symbols(std::move(symbols))
{
    setObjectName(QStringLiteral("floatingPaletteView"));
    setFixedWidth(width);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->setSpacing(spacing);
    addHeader();
    addExplanation(hasText);
    for (auto kind : modes)
        addModeButton(kind, hasText);
    stack->addStretch();
    // Comes last because it searches the buttons created above.
    focusFirstEnabledButton();
}

// The focus starts on the first transform (or, without text, on the help), ready for Space.
void FloatingPaletteView::focusFirstEnabledButton()
{
    // The close button is a QToolButton, so this search passes over it. Without text the
    // transforms are disabled, which leaves the help button as the first match.
    for (auto* button : findChildren<QPushButton*>()) {
        if (button->isEnabled()) {
            button->setFocus();
            return;
        }
    }
}

void FloatingPaletteView::keyPressEvent(QKeyEvent* event)
{
    // A push button outside a dialog answers only Space; Return presses it as well here.
    bool const isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    auto* button = qobject_cast<QAbstractButton*>(focusWidget());
    // Enter on the numeric keypad arrives with KeypadModifier, so that one is masked out; Return
    // with Ctrl, Shift or Alt is left to the base class. The ancestor check keeps this to buttons
    // inside the card.
    if (isReturn && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && button
        && button->isEnabled() && isAncestorOf(button)) {
        // Shows the button pressed and emits clicked a moment later, so the callback runs after
        // this handler has returned.
        button->animateClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FloatingPaletteView::addHeader()
{
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("Wordloom"), this);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(headlineFont(title->font()));
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("close"));
    // Calling an empty std::function throws, so without an icon source the button gets an empty
    // icon.
    close->setIcon(m_symbols ? m_symbols(QStringLiteral("xmark.circle.fill")) : QIcon());
    close->setAutoRaise(true);
    close->setFocusPolicy(buttonFocus);
    close->setAccessibleName(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("Close"));
    connect(close, &QToolButton::clicked, this, [this] {
        if (m_callbacks.onDismiss)
            m_callbacks.onDismiss();
    });
    header->addWidget(title, 0, Qt::AlignVCenter);
    header->addStretch();
    header->addWidget(close, 0, Qt::AlignVCenter);
    // The cast relies on the constructor having installed a QVBoxLayout: addLayout belongs to box
    // layouts, not to QLayout.
    static_cast<QVBoxLayout*>(layout())->addLayout(header);
}

void FloatingPaletteView::addExplanation(bool hasText)
{
    auto* stack = static_cast<QVBoxLayout*>(layout());
    if (hasText) {
        auto* subtitle = secondaryLabel(QStringLiteral("Transform clipboard text"), this);
        subtitle->setObjectName(QStringLiteral("subtitle"));
        stack->addWidget(subtitle);
        return;
    }
    auto* hint = secondaryLabel(
        QStringLiteral(
            "Copy text first, then choose a conversion. For in-place transforms, use their shortcuts."),
        this);
    hint->setObjectName(QStringLiteral("servicesHint"));
    stack->addWidget(hint);
    auto* help = new QPushButton(QStringLiteral("How to Use In-Place Transforms\u2026"), this);
    help->setObjectName(QStringLiteral("servicesHelp"));
    help->setFont(captionFont(help->font()));
    help->setFlat(true);
    help->setFocusPolicy(buttonFocus);
    help->setCursor(Qt::PointingHandCursor);
    help->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; padding: 0; color: palette(link); }"));
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_callbacks.onServicesHelp)
            m_callbacks.onServicesHelp();
    });
    // The alignment keeps the button at its own width; without it the clickable area would stretch
    // across the card.
    stack->addWidget(help, 0, Qt::AlignLeft);
}

void FloatingPaletteView::addModeButton(TextTransformKind kind, bool enabled)
{
    auto const mode = paletteMode(kind);
    auto* button = new QPushButton(mode.title, this);
    button->setObjectName(mode.title);
    if (m_symbols)
        button->setIcon(m_symbols(mode.symbol));
    button->setToolTip(mode.help);
    button->setAccessibleName(mode.title);
    button->setAccessibleDescription(mode.help);
    button->setFocusPolicy(buttonFocus);
    button->setEnabled(enabled);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 4px 8px; }"));
    // The kind is captured by value, since the parameter is gone by the time of a click.
    connect(button, &QPushButton::clicked, this, [this, kind] {
        if (m_callbacks.onTransform)
            m_callbacks.onTransform(kind);
    });
    layout()->addWidget(button);
}

void FloatingPaletteView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_translucentCorners) {
        // The corners outside the card stay fully transparent.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        // Back to blending before the card is drawn. In Source mode the border, at 0.4 opacity,
        // would replace the pixels of the card beneath it instead of tinting them.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // A stroke is centred on its path, so the card is pulled in by half the border width to keep
    // the whole line inside the widget: 0.25 on each side, which makes a 280 wide card 279.5.
    QRectF const card
        = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    QPainterPath shape;
    shape.addRoundedRect(card, cornerRadius, cornerRadius);
    // The material: the window colour, slightly see-through where something can show through.
    auto material = palette().color(QPalette::Window);
    if (m_translucentCorners)
        material.setAlphaF(0.94);
    painter.fillPath(shape, material);
    auto separator = palette().color(QPalette::Mid);
    separator.setAlphaF(borderOpacity);
    painter.setPen(QPen(separator, borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

} // namespace wordloom
