#include "ui/popover.hpp"

#include "ui/focus_home.hpp"

#include <QAbstractButton>
#include <QGuiApplication>

#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace corvel::ui {

Popover::Popover(const QString& id, QAbstractButton& trigger, QWidget* content)
    : QFrame(&trigger, Qt::Popup), trigger_(trigger), content_(*content)
{
    setObjectName(id);
    setProperty("role", "popover");
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    content->setParent(this);
    column->addWidget(content);
    trigger.setCheckable(true);
    connect(&trigger, &QAbstractButton::clicked, this, &Popover::open);
    // A click on a chip or a control that goes rests the focus on the panel itself, never on its next button.
    set_focus_home(*this, [this] { return this; });
}

void Popover::open()
{
    trigger_.setChecked(true);
    // Shown here, not when built: showing polishes all of it under the style sheet, which start-up need not wait for.
    content_.show();
    adjustSize();
    // Right edges aligned, just below the trigger, kept on the trigger's screen.
    auto place = trigger_.mapToGlobal(QPoint(trigger_.width() - width(), trigger_.height() + 4));
    if (const auto* screen = trigger_.screen()) {
        const auto area = screen->availableGeometry();
        place.setX(std::clamp(place.x(), area.left(), std::max(area.left(), area.right() - width())));
    }
    move(place);
    show();
}

void Popover::hideEvent(QHideEvent* event)
{
    trigger_.setChecked(false);
    QFrame::hideEvent(event);
}

} // namespace corvel::ui
