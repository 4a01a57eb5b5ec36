// SPDX-License-Identifier: MIT
#include "widgets/DialogPresenter.h"

#include "widgets/BalancedText.h"
#include "widgets/PromptDialog.h"
#include "widgets/QtText.h"
#include "widgets/WindowFlags.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>

#include <algorithm>

namespace wordloom {

namespace {

// Wide enough for every alert sentence of the program on one line.
constexpr int alertTextWidth = 320;

// Without an icon the box still indents its text as if one stood before it: an empty column.
// Called once the texts are set (setting them lays the box out anew).
void removeIconIndent(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    for (int index = 0; index < grid->count(); ++index) {
        if (auto* spacer = grid->itemAt(index)->spacerItem()) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(index, &row, &column, &rows, &columns);
            if (column == 0)
                spacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
        }
    }
    grid->setColumnMinimumWidth(0, 0);
    grid->setHorizontalSpacing(0);
    grid->invalidate();
}

} // namespace

void DialogPresenter::showAlert(std::u16string_view message)
{
    // A warning in its wording and its one button; like the original, it shows no icon.
    QMessageBox alert(QMessageBox::NoIcon, QStringLiteral("Wordloom"), QStringLiteral("Wordloom"));
    // A button of our own: a standard one wears the theme's picture, unlike every other OK.
    alert.setDefaultButton(alert.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
    auto const text = toQString(message);
    alert.setInformativeText(text);
    removeIconIndent(alert);
    setCloseOnlyWindowFlags(&alert);
    alert.setWindowFlag(Qt::WindowStaysOnTopHint);
    // The title reads as a heading; the sentence stays on one line, or wraps into even ones.
    auto const width = balancedTextWidth(alert.fontMetrics(), text, alertTextWidth);
    alert.setStyleSheet(
        QStringLiteral("QLabel#qt_msgbox_label { font-weight: bold; }"
                       "QLabel#qt_msgbox_informativelabel { min-width: %1px; max-width: %1px; }")
            .arg(width));
    alert.exec();
}

std::optional<std::u16string> DialogPresenter::promptForText(
    std::u16string_view title, std::u16string_view message, std::u16string_view placeholder)
{
    TextPrompt prompt(toQString(title), toQString(message), toQString(placeholder));
    if (!prompt.runModal())
        return std::nullopt;
    return fromQString(prompt.field()->text());
}

std::optional<std::size_t> DialogPresenter::promptForChoice(std::u16string_view title,
    std::u16string_view message, std::vector<std::u16string> const& options, std::size_t defaultIndex)
{
    if (options.empty())
        return std::nullopt;
    QStringList items;
    for (auto const& option : options)
        items << toQString(option);
    auto selected = std::min(defaultIndex, options.size() - 1);
    ChoicePrompt prompt(toQString(title), toQString(message), items, static_cast<int>(selected));
    if (!prompt.runModal() || prompt.popUp()->currentIndex() < 0)
        return std::nullopt;
    return static_cast<std::size_t>(prompt.popUp()->currentIndex());
}

std::optional<FindReplaceRequest> DialogPresenter::showFindReplaceDialog(bool replaceEnabled)
{
    FindReplaceDialog dialog(replaceEnabled);
    if (!dialog.runModal())
        return std::nullopt;
    return FindReplaceRequest { fromQString(dialog.findField()->text()),
        fromQString(dialog.replaceField()->text()), dialog.matchCase()->isChecked() };
}

} // namespace wordloom
