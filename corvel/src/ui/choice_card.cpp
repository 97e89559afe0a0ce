/*
 * Runs a callback on a left press and leaves other buttons to QFrame.
 */
#include "ui/choice_card.hpp"

#include <QMouseEvent>

namespace corvel::ui {

// The callback must not be empty: calling an empty std::function throws.
ChoiceCard::ChoiceCard(std::function<void()> on_press, QWidget* parent) : QFrame(parent), on_press_(std::move(on_press))
{
    setProperty("role", "choice-card");
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

void ChoiceCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QFrame::mousePressEvent(event);
    event->accept();
    on_press_();
}

} // namespace corvel::ui
