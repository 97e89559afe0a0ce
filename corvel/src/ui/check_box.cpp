#include "ui/check_box.hpp"

#include "ui/focus_ring.hpp"
#include "ui/icons.hpp"
#include "ui/theme.hpp"

#include <QPainter>

namespace corvel::ui {
namespace {

constexpr int BOX_SIZE = 16;

} // namespace

CheckBox::CheckBox(const QString& object_name, QWidget* parent) : QCheckBox(parent)
{
    setObjectName(object_name);
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab and ticked by Space; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

QSize CheckBox::sizeHint() const
{
    return {BOX_SIZE, BOX_SIZE};
}

QSize CheckBox::minimumSizeHint() const
{
    return sizeHint();
}

bool CheckBox::hitButton(const QPoint& position) const
{
    return rect().contains(position);
}

void CheckBox::paintEvent(QPaintEvent*)
{
    const auto& colours = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF((width() - BOX_SIZE) / 2.0 + 0.5, (height() - BOX_SIZE) / 2.0 + 0.5),
                     QSizeF(BOX_SIZE - 1, BOX_SIZE - 1));
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours.primary);
        painter.drawRoundedRect(box, 4, 4);
        const auto check =
            icon_pixmap("icons/check.svg", colours.primary_foreground, ICON_SIZE_XSMALL, devicePixelRatioF());
        painter.drawPixmap(
            QPointF(box.center().x() - ICON_SIZE_XSMALL / 2.0, box.center().y() - ICON_SIZE_XSMALL / 2.0), check);
    }
    else {
        painter.setPen(QPen(with_alpha(colours.muted_foreground, underMouse() ? 1.0 : 0.7), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 4, 4);
    }
    if (hasFocus())
        paint_focus_ring(painter, box.adjusted(-2.5, -2.5, 2.5, 2.5), 6);
}

} // namespace corvel::ui
