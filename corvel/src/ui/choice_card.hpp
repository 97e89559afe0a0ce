#pragma once

#include <QFrame>

#include <functional>

namespace corvel::ui {

// A card the user picks with a left press anywhere on it (a wizard's tile or style): styled by role "choice-card",
// hover-aware, with a pointing-hand cursor.
class ChoiceCard final : public QFrame {
public:
    explicit ChoiceCard(std::function<void()> on_press, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<void()> on_press_;
};

} // namespace corvel::ui
