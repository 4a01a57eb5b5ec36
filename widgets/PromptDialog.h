// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wordloom {

// The modal prompt all three prompt kinds share: the application icon on the left, a bold
// title, an explanatory message, the controls, then the confirming button and "Cancel".
class PromptDialog : public QDialog {
    Q_OBJECT
public:
    PromptDialog(
        QString const& title, QString const& message, QString const& confirmTitle, QWidget* parent = nullptr);

    void setAccessory(QWidget* accessory);
    QPushButton* confirmButton() const { return m_confirm; }
    // Brings the prompt in front of other applications and waits; true when confirmed.
    bool runModal();

private:
    void fitMessage();

    QLabel* m_message { nullptr };
    QWidget* m_accessoryHolder { nullptr };
    QPushButton* m_confirm { nullptr };
};

// A single text field.
class TextPrompt : public PromptDialog {
    Q_OBJECT
public:
    TextPrompt(
        QString const& title, QString const& message, QString const& placeholder, QWidget* parent = nullptr);
    QLineEdit* field() const { return m_field; }

private:
    QLineEdit* m_field;
};

// A pop-up list of options.
class ChoicePrompt : public PromptDialog {
    Q_OBJECT
public:
    ChoicePrompt(QString const& title, QString const& message, QStringList const& options, int selectedIndex,
        QWidget* parent = nullptr);
    QComboBox* popUp() const { return m_popUp; }

private:
    QComboBox* m_popUp;
};

class FindReplaceDialog : public PromptDialog {
    Q_OBJECT
public:
    explicit FindReplaceDialog(bool replaceEnabled, QWidget* parent = nullptr);
    QLineEdit* findField() const { return m_find; }
    QLineEdit* replaceField() const { return m_replace; }
    QCheckBox* matchCase() const { return m_matchCase; }

private:
    QLineEdit* m_find;
    QLineEdit* m_replace;
    QCheckBox* m_matchCase;
};

} // namespace wordloom
