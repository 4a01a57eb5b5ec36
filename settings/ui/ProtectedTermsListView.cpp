// SPDX-License-Identifier: MIT
#include "settings/ui/ProtectedTermsListView.h"

#include "settings/ProtectedTermsStore.h"
#include "settings/ui/ScreenFit.h"
#include "text/LocalizedOrder.h"
#include "widgets/DialogPresenter.h"
#include "widgets/ProminentButton.h"
#include "widgets/QtText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace wordloom {

namespace {

constexpr int sheetWidth = 480;
constexpr int sheetHeight = 380;
// Taken out of the sheet's 380, this leaves 100 for the button bar. showEvent() lowers it before
// the sheet appears.
constexpr int minimumTableHeight = 280;
constexpr int barSpacing = 12;
constexpr QSize iconButtonSize { 28, 22 };
// Each item carries the index of its term in the store's list, because rows are sorted for display
// and a row number says nothing about the store. With three terms in descending order, row 0 can
// hold position 2.
constexpr int positionRole = Qt::UserRole;

// The plus and minus pair sits in one rounded, bordered box on the control background.
class ButtonGroupBox final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Mid), 0.5));
        painter.setBrush(palette().color(QPalette::Base));
        // The inset is half the 0.5 pen width, so the whole stroke falls inside the widget and is
        // not clipped at its edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 6, 6);
    }
};

// The button is returned without a parent; the layout it is added to gives it one, and with that
// an owner. The text is used when the icon theme has no such icon, so the button is never blank.
QToolButton* iconButton(QString const& themeIcon, QString const& fallbackText, QString const& accessibleName)
{
    auto* button = new QToolButton;
    QIcon icon = QIcon::fromTheme(themeIcon);
    if (icon.isNull())
        button->setText(fallbackText);
    else
        button->setIcon(icon);
    button->setAutoRaise(true);
    button->setFixedSize(iconButtonSize);
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    return button;
}

} // namespace

// The order matters: the table must exist before the bar, and the bar before the first
// reloadRows(), which sets the state of m_remove. Registering the observer does not fill the
// table, hence the explicit call at the end.
ProtectedTermsListView::ProtectedTermsListView(
    ProtectedTermsStore& termsStore, TextPrompt promptForText, QWidget* parent)
    : QDialog(parent)
    , m_termsStore(termsStore)
    , m_promptForText(std::move(promptForText))
{
    setWindowTitle(QStringLiteral("Protected Terms"));
    // A sheet belongs to its window: it blocks only Settings, and has nothing to resize.
    setWindowModality(Qt::WindowModal);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(sheetWidth, sheetHeight);

    m_table = new QTableWidget(0, 1);
    m_table->setAccessibleName(QStringLiteral("Protected terms"));
    m_table->setHorizontalHeaderLabels({ QStringLiteral("Term") });
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    // One line of text with a little air, as list rows are elsewhere on the desktop.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 8);
    m_table->setMinimumHeight(minimumTableHeight);
    auto* header = m_table->horizontalHeader();
    header->setStretchLastSection(true);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // The indicator is the only record of the sort direction; reloadRows() reads it back from the
    // header. It is set before the signal below is connected, since a reload at this point would
    // reach m_remove before buildBottomBar() has created it.
    header->setSortIndicator(0, Qt::AscendingOrder);
    header->setHighlightSections(false);
    // A click on the header turns the order round, as the indicator promises.
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this] { reloadRows(); });
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this] { m_remove->setEnabled(m_table->selectionModel()->hasSelection()); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_table, 1);
    layout->addWidget(buildBottomBar());

    m_observer = m_termsStore.addObserver([this] { reloadRows(); });
    reloadRows();
}

ProtectedTermsListView::~ProtectedTermsListView()
{
    // The observer captures this, so it must not outlive the view: a later change to the store
    // would call into a destroyed object.
    m_termsStore.removeObserver(m_observer);
}

QWidget* ProtectedTermsListView::buildBottomBar()
{
    auto* bar = new QWidget;
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(barSpacing, barSpacing, barSpacing, barSpacing);
    layout->setSpacing(barSpacing);

    auto* group = new ButtonGroupBox;
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->setContentsMargins(1, 1, 1, 1);
    groupLayout->setSpacing(1);
    m_add = iconButton(QStringLiteral("list-add"), QStringLiteral("+"), QStringLiteral("Add term"));
    m_remove = iconButton(
        QStringLiteral("list-remove"), QStringLiteral("\u2212"), QStringLiteral("Remove selected terms"));
    // Nothing is selected yet. From here on the selectionChanged handler and reloadRows() keep the
    // button in step with the selection.
    m_remove->setEnabled(false);
    groupLayout->addWidget(m_add);
    groupLayout->addWidget(m_remove);
    // The prompt is modal: it opens once the click, and an assistive tool's press, is answered.
    connect(m_add, &QToolButton::clicked, this,
        [this] { QTimer::singleShot(0, this, &ProtectedTermsListView::addTerm); });
    connect(m_remove, &QToolButton::clicked, this, &ProtectedTermsListView::removeSelectedTerms);
    layout->addWidget(group);

    m_restore = new QPushButton(QStringLiteral("Restore Defaults"));
    // In a dialog a push button is auto-default, so Return would trigger this one while it has
    // focus. Turning that off leaves Return to Done.
    m_restore->setAutoDefault(false);
    connect(m_restore, &QPushButton::clicked, this, &ProtectedTermsListView::restoreDefaults);
    layout->addWidget(m_restore);
    layout->addStretch(1);

    m_done = new QPushButton(QStringLiteral("Done"), bar);
    m_done->setDefault(true);
    setProminent(m_done);
    // There is nothing to commit on closing: additions, removals and restores have already gone to
    // the store.
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(m_done);
    return bar;
}

void ProtectedTermsListView::showEvent(QShowEvent* event)
{
    // Before it reaches the screen: on a short (scaled) screen the table gives up rows.
    auto const fitted = fittedWindowSize(QSize(sheetWidth, sheetHeight), *this,
        parentWidget() ? parentWidget()->screen() : screenForWindow(*this));
    // The minimum must drop before the size is fixed, or the table could claim the height the bar
    // needs. A fitted height of 380 gives 190, and one of 300 gives 150.
    m_table->setMinimumHeight(std::min(minimumTableHeight, fitted.height() / 2));
    setFixedSize(fitted);
    QDialog::showEvent(event);
    // Like a sheet: across the top of the window it belongs to, and all of it on the screen.
    if (auto* owner = parentWidget()) {
        QRect const frame = owner->geometry();
        // Centred on the owner and 24 below its top edge. For an owner 800 wide at x 100 the
        // centre is 499, so a sheet 480 wide starts at 259. The move may reach past a screen edge,
        // which is why keepOnScreen() comes after it.
        move(frame.center().x() - width() / 2, frame.top() + 24);
    }
    keepOnScreen(*this);
    m_table->setFocus();
}

// Texts come in the order shown, which follows the sort direction and not the store.
QStringList ProtectedTermsListView::rowTexts() const
{
    QStringList texts;
    for (int row = 0; row < m_table->rowCount(); ++row)
        texts << m_table->item(row, 0)->text();
    return texts;
}

void ProtectedTermsListView::reloadRows()
{
    // A change to the list keeps the rows that are still there selected (an added term
    // leaves the selection as it was); a position now holding another text is dropped.
    std::vector<std::pair<std::size_t, QString>> selected;
    // Taken before any row is rewritten, as position and text together. With B selected in A, B, C
    // the pair is (1, B). It still matches if D is added at position 3, but if A is removed B
    // moves to 0 and its selection is dropped.
    for (auto const& index : m_table->selectionModel()->selectedRows()) {
        auto const* item = m_table->item(index.row(), 0);
        selected.emplace_back(item->data(positionRole).toULongLong(), item->text());
    }
    auto const& terms = m_termsStore.terms();
    // The result holds positions in the store's list, not texts, so sorting never changes the
    // store and descending order is just the reverse.
    std::vector<std::size_t> order = localizedStandardOrder(terms);
    if (m_table->horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder)
        std::reverse(order.begin(), order.end());
    // Rows are reused, and a selection left in place would stick to the row number and pass to
    // whatever term lands there.
    m_table->clearSelection();
    m_table->setRowCount(static_cast<int>(order.size()));
    for (std::size_t row = 0; row < order.size(); ++row) {
        QString const text = toQString(terms[order[row]]);
        auto* item = new QTableWidgetItem(text);
        item->setData(positionRole, static_cast<qulonglong>(order[row]));
        // The table takes ownership of the item and deletes the one it replaces.
        m_table->setItem(static_cast<int>(row), 0, item);
        if (std::find(selected.begin(), selected.end(), std::pair(order[row], text)) != selected.end())
            m_table->selectionModel()->select(m_table->model()->index(static_cast<int>(row), 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Set directly as well, because a reload that leaves the selection empty throughout emits no
    // selectionChanged.
    m_remove->setEnabled(m_table->selectionModel()->hasSelection());
}

std::vector<std::size_t> ProtectedTermsListView::selectedPositions() const
{
    std::vector<std::size_t> positions;
    for (auto const& index : m_table->selectionModel()->selectedRows())
        positions.push_back(m_table->item(index.row(), 0)->data(positionRole).toULongLong());
    return positions;
}

void ProtectedTermsListView::addTerm()
{
    constexpr std::u16string_view title = u"Add Protected Term";
    constexpr std::u16string_view message
        = u"Enter a word or phrase to keep exactly as written during transforms.";
    constexpr std::u16string_view placeholder = u"LLC";
    // An empty m_promptForText falls back to the real dialog; a callback passed to the constructor
    // takes its place.
    std::optional<std::u16string> entered = m_promptForText
        ? m_promptForText(title, message, placeholder)
        : DialogPresenter().promptForText(title, message, placeholder);
    // No value means no term was entered, and the store is left alone. The rows are not touched
    // here: the store's observer reloads them.
    if (entered)
        m_termsStore.addTerm(*entered);
}

void ProtectedTermsListView::removeSelectedTerms()
{
    // Texts first: every removal rewrites the list and the rows with it.
    std::vector<std::u16string> texts;
    auto const& terms = m_termsStore.terms();
    // Removing by position would go astray: with positions 1 and 2 selected, removing 1 shifts the
    // list, and 2 then names the term that was at 3. The texts are copies, so they survive the
    // changes to the list.
    for (auto position : selectedPositions()) {
        if (position < terms.size())
            texts.push_back(terms[position]);
    }
    for (auto const& text : texts)
        m_termsStore.removeTerm(text);
    m_table->clearSelection();
}

void ProtectedTermsListView::restoreDefaults()
{
    m_termsStore.restoreDefaults();
    // reloadRows() keeps a row selected when its term is still at the same position after the
    // restore, so the selection is cleared separately.
    m_table->clearSelection();
}

} // namespace wordloom
