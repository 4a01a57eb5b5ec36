// SPDX-License-Identifier: MIT
#include "welcome/ui/WelcomeWidgets.h"

#include "welcome/WelcomeGuideRules.h"
#include "welcome/ui/WelcomeStyle.h"
#include "widgets/ProminentButton.h"
#include "widgets/QtText.h"
#include "widgets/Symbols.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace wordloom::welcome {

namespace {

// Builds the small widgets of the welcome pages from labels, buttons and painted shapes. The
// composed rows stack labels in layouts and hide their pictures from assistive technology, with
// the feature and symbol rows carrying one accessible name for the whole. The page dots and the
// palette chips have no child widgets: each reports a fixed size and paints itself, so sizeHint
// and paintEvent must add up the same constants. The button row has no layout either; it measures
// its buttons, lets kindButtonRows split them into rows and uses that split both for its height
// and for placing them.
constexpr int headerIconSize = 56;
constexpr int symbolColumnWidth = 22;
constexpr int kindSpacing = 6;
constexpr int dotSize = 7;
constexpr int dotSpacing = 6;
constexpr int chipSpacing = 6;
constexpr int chipPaddingX = 8;
constexpr int chipPaddingY = 4;
constexpr int chipRadius = 6;
constexpr int panelPadding = 8;
constexpr int panelRadius = 8;

// The layout is installed on the owner, which then owns it. Call it once per widget, since Qt
// refuses a second layout on the same one.
QVBoxLayout* stack(QWidget* owner, int spacing)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// A symbol at the height of the body text, in the secondary colour, out of the reader's way.
QLabel* symbolLabel(QString const& symbolName, QWidget* parent)
{
    auto* image = new QLabel(parent);
    auto const size = QFontMetrics(parent->font()).height();
    image->setPixmap(symbolPixmap(symbolName, size, secondaryColor(parent), parent->devicePixelRatioF()));
    // One width for every symbol lets the texts of stacked rows start at the same x, however wide
    // each symbol is.
    image->setFixedWidth(symbolColumnWidth);
    image->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setAccessibilityHidden(image, true);
    return image;
}

// Multiplies the alpha instead of replacing it, so a translucent colour gets fainter still: alpha
// 0.5 with a factor of 0.35 gives 0.175.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(color.alphaF() * alpha));
    return color;
}

} // namespace

QPixmap symbolPixmap(QString const& symbolName, int size, QColor const& color, qreal devicePixelRatio)
{
    // The size is in logical pixels. At a ratio of 2, a size of 16 asks for 32 device pixels.
    auto pixmap = symbolIcon(symbolName).pixmap(QSize(size, size), devicePixelRatio);
    // A painter cannot open on a null pixmap, so the null one goes back to the caller as it is.
    if (pixmap.isNull())
        return pixmap;
    // Theme icons come in their own colours; the guide draws every symbol in one.
    QPainter painter(&pixmap);
    // SourceIn keeps the new colour only where the icon already has coverage. With the default
    // mode the fill below would give a solid square.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), pixmap.size()), color);
    return pixmap;
}

WelcomeGuideHeader::WelcomeGuideHeader(
    QString const& title, QString const& subtitle, bool showsIcon, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = stack(this, 6);
    if (showsIcon) {
        auto* icon = new QLabel(this);
        icon->setPixmap(applicationIcon().pixmap(QSize(headerIconSize, headerIconSize), devicePixelRatioF()));
        icon->setFixedSize(headerIconSize, headerIconSize);
        setAccessibilityHidden(icon, true);
        layout->addWidget(icon);
    }
    auto* heading = new HeadingLabel(title, this);
    // Without this QLabel guesses the format, and a title with angle brackets could be taken for
    // markup.
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    heading->setFont(styledFont(TextStyle::title, this->font()));
    layout->addWidget(heading);
    layout->addWidget(label(subtitle, TextStyle::body, true, this));
}

SymbolTextLabel::SymbolTextLabel(
    QString const& symbolName, QString const& text, bool headline, QWidget* parent)
    : QWidget(parent)
{
    // Must come before symbolLabel, which sizes the symbol by its parent's font, here this
    // widget's. Set later, the symbol would not match a headline.
    setFont(styledFont(headline ? TextStyle::headline : TextStyle::callout, parent->font()));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* image = symbolLabel(symbolName, this);
    // Replaces the shared column width with the line height, so that the symbol sits close to its
    // text.
    image->setFixedWidth(QFontMetrics(font()).height());
    layout->addWidget(image, 0, Qt::AlignTop);
    layout->addWidget(label(text, headline ? TextStyle::headline : TextStyle::callout, !headline, this), 1);
    setAccessibleName(text);
}

WelcomeFeatureRow::WelcomeFeatureRow(
    QString const& systemImage, QString const& title, QString const& message, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(symbolLabel(systemImage, this), 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    m_title = label(title, TextStyle::headline, false, this);
    m_message = label(message, TextStyle::callout, true, this);
    text->addWidget(m_title);
    text->addWidget(m_message);
    layout->addLayout(text, 1);
    // The label already shows the message; this call is for the accessible name. It needs both
    // labels to exist, so it stays last.
    setMessage(message);
}

// Changes the visible text and the accessible name together. The title is read back from its
// label, so "Floating Palette" and "Press X" give "Floating Palette, Press X".
void WelcomeFeatureRow::setMessage(QString const& message)
{
    m_message->setText(message);
    // Read as one element, title first, as a screen reader would read the two lines.
    setAccessibleName(m_title->text() + QStringLiteral(", ") + message);
}

SelectableText::SelectableText(QString const& accessibleName, QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setAccessibleName(accessibleName);
}

PageDots::PageDots(int pageCount, QWidget* parent)
    : QWidget(parent)
    , m_pageCount(pageCount)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The page is 0 already, but this also sets the first accessible name.
    setPage(0);
}

// Pages count from 0. A number outside the page count leaves every dot in the faint colour.
void PageDots::setPage(int page)
{
    m_page = page;
    setAccessibleName(toQString(welcomeStepLabel(page)));
    update();
}

QSize PageDots::sizeHint() const
{
    // Gaps lie only between dots: four pages take 4 * 7 + 3 * 6 = 46 pixels.
    return { m_pageCount * dotSize + (m_pageCount - 1) * dotSpacing, dotSize };
}

void PageDots::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    auto const top = (height() - dotSize) / 2;
    for (int index = 0; index < m_pageCount; ++index) {
        painter.setBrush(
            index == m_page ? palette().color(QPalette::WindowText) : withAlpha(secondaryColor(this), 0.35));
        // Each dot starts 13 pixels after the one before, so the third, index 2, starts at 26.
        painter.drawEllipse(QRectF(index * (dotSize + dotSpacing), top, dotSize, dotSize));
    }
}

KindButton::KindButton(TextTransformKind kind, QWidget* parent)
    : QPushButton(toQString(displayName(kind)), parent)
    , m_kind(kind)
{
    // Gives the button its unselected look from the start. No accessibility event is sent, because
    // m_selected is already false.
    setSelected(false);
}

void KindButton::setSelected(bool selected)
{
    // Compared before m_selected is overwritten; afterwards the two would be equal and no change
    // would be announced.
    bool const changed = selected != m_selected;
    m_selected = selected;
    setProminent(this, selected);
    if (changed) {
        QAccessible::State state;
        // In this event a set flag names a state that changed, not its new value, so it is true
        // for deselecting too.
        state.selected = true;
        QAccessibleStateChangeEvent event(this, state);
        QAccessible::updateAccessibility(&event);
    }
}

KindButtonRow::KindButtonRow(QWidget* parent)
    : QWidget(parent)
{
    for (std::size_t index = 0; index < m_buttons.size(); ++index)
        m_buttons[index] = new KindButton(allTextTransformKinds[index], this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

std::vector<int> KindButtonRow::naturalWidths() const
{
    std::vector<int> widths;
    for (auto* button : m_buttons)
        widths.push_back(button->sizeHint().width());
    return widths;
}

int KindButtonRow::rowHeight() const
{
    int height = 0;
    for (auto* button : m_buttons)
        height = std::max(height, button->sizeHint().height());
    return height;
}

// Entry i of the result is the number of buttons in row i. heightForWidth and resizeEvent both use
// it, so the height asked for matches the rows placed.
std::vector<std::size_t> KindButtonRow::rowsFor(int width) const
{
    auto widths = naturalWidths();
    return kindButtonRows(widths, kindSpacing, width);
}

QSize KindButtonRow::sizeHint() const
{
    auto widths = naturalWidths();
    // Widths of 80, 70, 90, 80 and 60 give 380 plus four gaps of 6, so 404.
    auto const oneRow = std::accumulate(widths.begin(), widths.end(), 0)
        + static_cast<int>(widths.size() - 1) * kindSpacing;
    return { oneRow, rowHeight() };
}

QSize KindButtonRow::minimumSizeHint() const
{
    auto widths = naturalWidths();
    // The narrowest form is three buttons above two. With widths 80, 70, 90, 80 and 60 the rows
    // need 252 and 146, so 252 wins. The fixed indices rely on there being five buttons.
    auto const firstRow = widths[0] + widths[1] + widths[2] + 2 * kindSpacing;
    auto const secondRow = widths[3] + widths[4] + kindSpacing;
    return { std::max(firstRow, secondRow), rowHeight() };
}

int KindButtonRow::heightForWidth(int width) const
{
    auto const rows = static_cast<int>(rowsFor(width).size());
    // Two rows of height 30 need 2 * 30 + 6 = 66.
    return rows * rowHeight() + (rows - 1) * kindSpacing;
}

void KindButtonRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    auto const height = rowHeight();
    std::size_t index = 0;
    int top = 0;
    for (auto count : rowsFor(event->size().width())) {
        int left = 0;
        // The index runs on from row to row while column starts again, so the row counts must add
        // up to no more than the five buttons.
        for (std::size_t column = 0; column < count; ++column, ++index) {
            auto* button = m_buttons[index];
            auto const width = button->sizeHint().width();
            button->setGeometry(left, top, width, height);
            left += width + kindSpacing;
        }
        top += height + kindSpacing;
    }
}

PaletteLabelRow::PaletteLabelRow(QStringList labels, QWidget* parent)
    : QWidget(parent)
    , m_labels(std::move(labels))
{
    setFont(styledFont(TextStyle::caption, parent->font()));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(
        QStringLiteral("Example palette showing Smart Case, Title Case, UPPERCASE, and lowercase"));
}

QSize PaletteLabelRow::sizeHint() const
{
    QFontMetrics metrics(font());
    int width = 0;
    for (auto const& text : m_labels)
        width += metrics.horizontalAdvance(text) + 2 * chipPaddingX;
    // The lower bound of 0 keeps an empty list from adding a negative gap.
    width += static_cast<int>(std::max<qsizetype>(0, m_labels.size() - 1)) * chipSpacing;
    return { width + 2 * panelPadding, metrics.height() + 2 * chipPaddingY + 2 * panelPadding };
}

void PaletteLabelRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    auto const text = palette().color(QPalette::WindowText);
    // The palette's panel: a quiet surface between the window and its text fields.
    QRectF panel = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    auto surface = palette().color(QPalette::Window);
    // The mean of the two colours, channel by channel; fromRgbF makes it opaque.
    surface = QColor::fromRgbF((surface.redF() + palette().color(QPalette::Base).redF()) / 2,
        (surface.greenF() + palette().color(QPalette::Base).greenF()) / 2,
        (surface.blueF() + palette().color(QPalette::Base).blueF()) / 2);
    painter.setBrush(surface);
    // The pen is centred on the outline, so the panel's inset of 0.25, half the pen's width, keeps
    // the whole line inside the widget.
    painter.setPen(QPen(separatorColor(this), 0.5));
    painter.drawRoundedRect(panel, panelRadius, panelRadius);

    QFontMetrics metrics(font());
    int left = panelPadding;
    for (auto const& title : m_labels) {
        // The same widths as in sizeHint; change both together or the last chip no longer fits the
        // panel.
        QRect chip(left, panelPadding, metrics.horizontalAdvance(title) + 2 * chipPaddingX,
            metrics.height() + 2 * chipPaddingY);
        // Chosen by the exact label text. A list without this label has no highlighted chip.
        bool const chosen = title == QLatin1String("Smart Case");
        // The chosen mode stands out; the others barely show their shape.
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(text, chosen ? 0.12 : 0.1 * 0.18));
        painter.drawRoundedRect(chip, chipRadius, chipRadius);
        painter.setPen(text);
        painter.drawText(chip, Qt::AlignCenter, title);
        // QRect::right() is the last pixel inside, hence the 1. A chip at 8 that is 66 wide ends
        // at 73, and the next starts at 80.
        left = chip.right() + 1 + chipSpacing;
    }
}

FloatingPaletteIllustration::FloatingPaletteIllustration(
    QString const& source, QString const& result, QStringList labels, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = stack(this, 8);
    auto* sourceText = new SelectableText(QStringLiteral("Example original text"), this);
    sourceText->setText(source);
    auto palette = sourceText->palette();
    // WindowText is the role a label draws its text with.
    palette.setColor(QPalette::WindowText, secondaryColor(this));
    sourceText->setPalette(palette);
    layout->addWidget(sourceText);
    layout->addWidget(new PaletteLabelRow(std::move(labels), this), 0, Qt::AlignLeft);
    // Created after the source text, so findChildren lists it second among the SelectableText
    // children. Only this one is kept, for resultText().
    m_result = new SelectableText(QStringLiteral("Example result"), this);
    m_result->setFont(styledFont(TextStyle::bodyMedium, this->font()));
    m_result->setText(result);
    layout->addWidget(m_result);
}

} // namespace wordloom::welcome
