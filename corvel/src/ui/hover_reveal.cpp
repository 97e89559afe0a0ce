#include "ui/hover_reveal.hpp"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QWidget>

namespace corvel::ui {
namespace {

class HoverReveal final : public QObject {
public:
    HoverReveal(QWidget& group, QWidget& revealed) : QObject(&revealed), effect_(new QGraphicsOpacityEffect(&revealed))
    {
        revealed.setGraphicsEffect(effect_);
        effect_->setOpacity(group.underMouse() ? 1.0 : 0.0);
        group.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Enter)
            effect_->setOpacity(1.0);
        else if (event->type() == QEvent::Leave)
            effect_->setOpacity(0.0);
        return false;
    }

private:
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
