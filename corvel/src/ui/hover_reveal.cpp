#include "ui/hover_reveal.hpp"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QWidget>

namespace corvel::ui {
namespace {

class HoverReveal final : public QObject {
public:
    HoverReveal(QWidget& group, QWidget& revealed)
        : QObject(&revealed), group_(&group), revealed_(&revealed), effect_(new QGraphicsOpacityEffect(&revealed))
    {
        revealed.setGraphicsEffect(effect_);
        effect_->setOpacity(group.underMouse() ? 1.0 : 0.0);
        group.installEventFilter(this);
        // Reached by Tab, the control shows as it does under the pointer.
        revealed.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const auto type = event->type();
        if (type == QEvent::Enter || type == QEvent::FocusIn)
            effect_->setOpacity(1.0);
        else if (type == QEvent::Leave || type == QEvent::FocusOut)
            effect_->setOpacity((group_ && group_->underMouse()) || (revealed_ && revealed_->hasFocus()) ? 1.0 : 0.0);
        return false;
    }

private:
    QPointer<QWidget> group_;
    QPointer<QWidget> revealed_;
    QPointer<QGraphicsOpacityEffect> effect_;
};

} // namespace

void reveal_on_hover(QWidget& group, QWidget& revealed)
{
    new HoverReveal(group, revealed);
}

bool revealed(const QWidget& widget)
{
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget.graphicsEffect());
    return effect == nullptr || effect->opacity() > 0.0;
}

} // namespace corvel::ui
