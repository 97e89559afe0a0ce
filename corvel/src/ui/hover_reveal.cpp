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
        : QObject(&revealed), group_(&group), revealed_(&revealed), effect_(new QGraphicsOpacityEffect(&revealed)),
          hovered_(group.underMouse())
    {
        revealed.setGraphicsEffect(effect_);
        effect_->setOpacity(hovered_ ? 1.0 : 0.0);
        // Enter and leave, not hover: the pointer moving into a menu opened from the group leaves it with no hover
        // event, and the group's hover look (kept current by keep_hover_looks_current) goes with the control.
        group.setAttribute(Qt::WA_Hover);
        group.installEventFilter(this);
        // Reached by Tab, the control shows as it does under the pointer.
        revealed.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        if (watched == group_ && type == QEvent::Enter) {
            hovered_ = true;
            effect_->setOpacity(1.0);
        }
        else if (watched == group_ && type == QEvent::Leave) {
            hovered_ = false;
            effect_->setOpacity(revealed_ && revealed_->hasFocus() ? 1.0 : 0.0);
        }
        else if (watched == revealed_ && type == QEvent::FocusIn) {
            effect_->setOpacity(1.0);
        }
        else if (watched == revealed_ && type == QEvent::FocusOut) {
            effect_->setOpacity(hovered_ ? 1.0 : 0.0);
        }
        return false;
    }

private:
    QPointer<QWidget> group_;
    QPointer<QWidget> revealed_;
    QPointer<QGraphicsOpacityEffect> effect_;
    bool hovered_ = false;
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
