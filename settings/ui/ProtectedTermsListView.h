// SPDX-License-Identifier: MIT
#pragma once

#include "settings/ui/SettingsActions.h"

#include <QDialog>

#include <cstddef>
#include <vector>

class QPushButton;
class QTableWidget;
class QToolButton;

namespace wordloom {

class ProtectedTermsStore;

// The sheet over Settings that edits the protected terms: one sorted column, add, remove the
// selected terms, restore the built-in list. The store writes every change at once.
class ProtectedTermsListView final : public QDialog {
    Q_OBJECT
public:
    using TextPrompt = decltype(SettingsActions::promptForText);

    ProtectedTermsListView(
        ProtectedTermsStore& termsStore, TextPrompt promptForText, QWidget* parent = nullptr);
    ~ProtectedTermsListView() override;

    QTableWidget* table() const { return m_table; }
    QToolButton* addButton() const { return m_add; }
    QToolButton* removeButton() const { return m_remove; }
    QPushButton* restoreDefaultsButton() const { return m_restore; }
    QPushButton* doneButton() const { return m_done; }
    // The terms as the rows show them, top to bottom.
    QStringList rowTexts() const;

    void addTerm();
    void removeSelectedTerms();
    void restoreDefaults();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildBottomBar();
    void reloadRows();
    // Positions in the store's list of the selected rows; a hand-edited list may hold a text twice.
    std::vector<std::size_t> selectedPositions() const;

    ProtectedTermsStore& m_termsStore;
    TextPrompt m_promptForText;
    std::size_t m_observer { 0 };
    QTableWidget* m_table { nullptr };
    QToolButton* m_add { nullptr };
    QToolButton* m_remove { nullptr };
    QPushButton* m_restore { nullptr };
    QPushButton* m_done { nullptr };
};

} // namespace wordloom
