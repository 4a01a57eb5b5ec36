// SPDX-License-Identifier: MIT
#pragma once

#include <QPushButton>

namespace wordloom {

// A button shaped like a row of the form that leads to a sub-page: its title at the leading
// edge on the control background, in a rounded, finely bordered box across the whole width.
class SettingsNavigationButton final : public QPushButton {
    Q_OBJECT
public:
    explicit SettingsNavigationButton(QString const& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A link in the form: flat, in the palette's link colour, opening its address when pressed.
class SettingsLinkButton final : public QPushButton {
    Q_OBJECT
public:
    explicit SettingsLinkButton(QString const& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace wordloom
