// SPDX-License-Identifier: MIT
#include "widgets/PromptDialog.h"

#include "widgets/BalancedText.h"
#include "widgets/WindowFlags.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace wordloom {

namespace {

// Builds modal prompts on one shared frame: icon, title, message, an empty holder for controls and
// two buttons. The base constructor lays out the frame, then each derived constructor creates its
// controls and puts them into the holder through setAccessory. A caller constructs a prompt, calls
// runModal and, if that returns true, reads the answer from the controls. It must do so while the
// prompt exists, since the controls are its children and are destroyed with it.
constexpr int iconSize = 64;
constexpr int fieldHeight = 24;
constexpr int messageWidth = 360;

QLabel* iconLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    auto icon = QApplication::windowIcon();
    if (!icon.isNull())
        label->setPixmap(icon.pixmap(iconSize, iconSize));
    // The size is fixed even when there is no icon, so the text column starts at the same place.
    label->setFixedSize(iconSize, iconSize);
    label->setAlignment(Qt::AlignTop);
    return label;
}

QPushButton* button(QString const& title, QWidget* parent)
{
    auto* push = new QPushButton(title, parent);
    // Tab stays among the text fields; Return and Escape still reach the buttons.
    push->setFocusPolicy(Qt::NoFocus);
    return push;
}

} // namespace

PromptDialog::PromptDialog(
    QString const& title, QString const& message, QString const& confirmTitle, QWidget* parent)
    : QDialog(parent)
{
    setCloseOnlyWindowFlags(this);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowTitle(title);
    setWindowIcon(QApplication::windowIcon());

    auto* titleLabel = new QLabel(title, this);
    auto titleFont = titleLabel->font();
    titleFont.setBold(true);
    titleLabel->setFont(titleFont);
    titleLabel->setObjectName("title");
    m_message = new QLabel(message, this);
    m_message->setWordWrap(true);
    m_message->setObjectName("message");

    // Takes its place above the buttons now, while still empty, because the derived constructors
    // add their controls only after this one has finished.
    m_accessoryHolder = new QWidget(this);
    auto* holderLayout = new QHBoxLayout(m_accessoryHolder);
    holderLayout->setContentsMargins(0, 4, 0, 4);

    auto* cancel = button(QStringLiteral("Cancel"), this);
    m_confirm = button(confirmTitle, this);
    // Return presses the default button, which matters here because the button cannot take the
    // focus.
    m_confirm->setDefault(true);
    m_confirm->setAutoDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);

    // The confirming button sits at the trailing edge, "Cancel" just before it.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_confirm);

    auto* text = new QVBoxLayout;
    text->addWidget(titleLabel);
    text->addWidget(m_message);
    text->addWidget(m_accessoryHolder);
    text->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(16);
    layout->addWidget(iconLabel(this), 0, Qt::AlignTop);
    layout->addLayout(text);
    // Ties the dialog to its layout's size hint: it grows when an accessory is added later, and
    // the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    fitMessage();
}

void PromptDialog::setAccessory(QWidget* accessory)
{
    // Adding it to the layout makes the holder its parent, so the accessory is deleted with the
    // prompt.
    m_accessoryHolder->layout()->addWidget(accessory);
}

// The message wraps into even lines; the column of controls under it may be wider, but a
// label as wide as that column could leave its last word alone on a line.
void PromptDialog::fitMessage()
{
    // Measured with the label's own font, and fixed so that the layout cannot stretch the label to
    // the width of the controls.
    m_message->setFixedWidth(balancedTextWidth(m_message->fontMetrics(), m_message->text(), messageWidth));
}

bool PromptDialog::runModal()
{
    setWindowModality(Qt::ApplicationModal);
    // Shown before exec, which does not return until the prompt is closed: raising and activating
    // need a window that is already visible.
    show();
    raise();
    activateWindow();
    // Closing the window or pressing Escape rejects the dialog, so both count as cancelling.
    return exec() == QDialog::Accepted;
}

TextPrompt::TextPrompt(
    QString const& title, QString const& message, QString const& placeholder, QWidget* parent)
    : PromptDialog(title, message, QStringLiteral("OK"), parent)
    , m_field(new QLineEdit(this))
{
    m_field->setPlaceholderText(placeholder);
    m_field->setFixedSize(260, fieldHeight);
    setAccessory(m_field);
    // The window is not visible yet; Qt remembers the request and gives the field the focus once
    // the window becomes active.
    m_field->setFocus();
}

ChoicePrompt::ChoicePrompt(QString const& title, QString const& message, QStringList const& options,
    int selectedIndex, QWidget* parent)
    : PromptDialog(title, message, QStringLiteral("OK"), parent)
    , m_popUp(new QComboBox(this))
{
    m_popUp->addItems(options);
    // An index of -1 selects nothing, so whoever reads currentIndex has to expect a negative
    // value.
    m_popUp->setCurrentIndex(selectedIndex);
    m_popUp->setFixedSize(280, 26);
    setAccessory(m_popUp);
    m_popUp->setFocus();
}

FindReplaceDialog::FindReplaceDialog(bool replaceEnabled, QWidget* parent)
    : PromptDialog(QStringLiteral("Find & Replace Clipboard"),
        QStringLiteral("Replace every matching occurrence in the clipboard text."),
        QStringLiteral("Replace All"), parent)
{
    // Laid out by hand to the measures of the original design: 108-point labels at the leading
    // edge, each field 8 points after its label and centred on it, 12 points between rows.
    auto* accessory = new QWidget(this);
    // The children are placed by hand, without a layout that could report a size, so the holder
    // needs this fixed one to make room for them.
    accessory->setFixedSize(320, 94);
    constexpr int labelWidth = 108;
    constexpr int fieldLeft = labelWidth + 8;
    constexpr int firstTop = 2;
    // Works out as 2 + 24 + 12 = 38, and the checkbox row as 38 + 24 + 12 = 74, which leaves 20 of
    // the 94 for the checkbox. Changing a height or gap means checking the fixed total as well.
    constexpr int secondTop = firstTop + fieldHeight + 12;
    constexpr int checkboxTop = secondTop + fieldHeight + 12;

    auto* findLabel = new QLabel(QStringLiteral("Find:"), accessory);
    findLabel->setGeometry(0, firstTop, labelWidth, fieldHeight);
    m_find = new QLineEdit(accessory);
    m_find->setPlaceholderText(QStringLiteral("Find"));
    m_find->setGeometry(fieldLeft, firstTop, 320 - fieldLeft, fieldHeight);

    auto* replaceLabel = new QLabel(QStringLiteral("Replace With:"), accessory);
    replaceLabel->setGeometry(0, secondTop, labelWidth, fieldHeight);
    m_replace = new QLineEdit(accessory);
    m_replace->setPlaceholderText(QStringLiteral("Replace With"));
    m_replace->setGeometry(fieldLeft, secondTop, 320 - fieldLeft, fieldHeight);

    m_matchCase = new QCheckBox(QStringLiteral("Match Case"), accessory);
    m_matchCase->setFocusPolicy(Qt::NoFocus);
    m_matchCase->setGeometry(fieldLeft, checkboxTop, 320 - fieldLeft, 94 - checkboxTop);

    setAccessory(accessory);
    // The checkbox and the buttons take no focus, so Tab goes back and forth between the two
    // fields.
    setTabOrder(m_find, m_replace);
    setTabOrder(m_replace, m_find);
    // Disabled, the button ignores both clicks and Return, so the prompt cannot be confirmed.
    confirmButton()->setEnabled(replaceEnabled);
    m_find->setFocus();
}

} // namespace wordloom
