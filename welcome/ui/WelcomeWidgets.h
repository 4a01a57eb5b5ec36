// SPDX-License-Identifier: MIT
#pragma once

#include "engine/TextTransformer.h"

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <array>

namespace wordloom::welcome {

// A symbol of the shared table drawn in one colour at the height of a line of text.
QPixmap symbolPixmap(QString const& symbolName, int size, QColor const& color, qreal devicePixelRatio);

// The page's title (a heading for assistive technology) and subtitle, the icon above them
// on the first and the last page.
class WelcomeGuideHeader final : public QWidget {
    Q_OBJECT
public:
    WelcomeGuideHeader(QString const& title, QString const& subtitle, bool showsIcon, QWidget* parent);
};

// A heading label: assistive technology announces it as one.
class HeadingLabel final : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};

// A symbol beside a line of text, read as one element.
class SymbolTextLabel final : public QWidget {
    Q_OBJECT
public:
    SymbolTextLabel(QString const& symbolName, QString const& text, bool headline, QWidget* parent);
};

// A symbol, a title and its explanation; assistive technology reads it as one element.
class WelcomeFeatureRow final : public QWidget {
    Q_OBJECT
public:
    WelcomeFeatureRow(
        QString const& systemImage, QString const& title, QString const& message, QWidget* parent);
    void setMessage(QString const& message);

private:
    QLabel* m_title;
    QLabel* m_message;
};

// Text the user may select and copy but not edit, with a name for assistive technology and
// the text as its value.
class SelectableText final : public QLabel {
    Q_OBJECT
public:
    SelectableText(QString const& accessibleName, QWidget* parent);
};

// One circle per page; the current one filled with the text colour.
class PageDots final : public QWidget {
    Q_OBJECT
public:
    PageDots(int pageCount, QWidget* parent);
    void setPage(int page);
    int page() const { return m_page; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_pageCount;
    int m_page { 0 };
};

// A case-transform button of the sample; the chosen one is prominent and reads as selected.
class KindButton final : public QPushButton {
    Q_OBJECT
public:
    KindButton(TextTransformKind kind, QWidget* parent);
    TextTransformKind kind() const { return m_kind; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

private:
    TextTransformKind m_kind;
    bool m_selected { false };
};

// The five kind buttons at their natural sizes: in one row when they fit, otherwise the first
// three above the other two.
class KindButtonRow final : public QWidget {
    Q_OBJECT
public:
    explicit KindButtonRow(QWidget* parent);
    std::array<KindButton*, 5> const& buttons() const { return m_buttons; }
    // How many buttons each row holds at the current width.
    std::vector<std::size_t> rows() const { return rowsFor(width()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<std::size_t> rowsFor(int width) const;
    std::vector<int> naturalWidths() const;
    int rowHeight() const;

    std::array<KindButton*, 5> m_buttons {};
};

// The chips of the palette illustration on a rounded panel, read as one element.
class PaletteLabelRow final : public QWidget {
    Q_OBJECT
public:
    PaletteLabelRow(QStringList labels, QWidget* parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList m_labels;
};

// A picture of the floating palette turning a shouted line into Smart Case.
class FloatingPaletteIllustration final : public QWidget {
    Q_OBJECT
public:
    FloatingPaletteIllustration(
        QString const& source, QString const& result, QStringList labels, QWidget* parent);
    SelectableText* resultText() const { return m_result; }

private:
    SelectableText* m_result;
};

} // namespace wordloom::welcome
