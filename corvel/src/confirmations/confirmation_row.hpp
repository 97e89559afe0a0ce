#pragma once

#include "confirmations/confirmation_entries.hpp"

#include <QFrame>

#include <functional>

class QLabel;

namespace corvel::ui {
class ElidedLabel;
class Switch;
} // namespace corvel::ui

namespace corvel::confirmations {

// One listed dialog: kind icon, title, a one-line preview (or, expanded, the whole body and the key), the answer a
// switched-on dialog gets, the switch and a chevron. A press anywhere but on the switch expands or collapses it.
class ConfirmationRow final : public QFrame {
    Q_OBJECT

public:
    ConfirmationRow(const ConfirmationEntry& entry, std::function<void()> on_press,
                    std::function<void(bool on)> on_switch, QWidget* parent = nullptr);

    // Shows the row switched on or off, expanded or collapsed.
    void sync(bool on, bool open);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<void()> on_press_;
    bool has_preview_;
    bool has_body_;
    QLabel* answer_;
    ui::ElidedLabel* short_title_;
    QLabel* full_title_;
    ui::ElidedLabel* preview_;
    QLabel* body_;
    QLabel* key_;
    ui::Switch* switch_;
    QLabel* chevron_;
};

// The icon of a category, also shown by its filter chip.
const char* category_icon(ConfirmationCategory category);

} // namespace corvel::confirmations
