#include "ui/check_box.hpp"

#include "ui/focus_ring.hpp"
#include "ui/icons.hpp"
#include "ui/metrics.hpp"
#include "ui/theme.hpp"

#include <QPainter>

namespace corvel::ui {
namespace {

constexpr int BOX_SIZE = 16;
// Room around the box for the focus ring, drawn just outside it.
constexpr int RING_ROOM = 4;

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
    const int box = BOX_SIZE + 2 * RING_ROOM;
    if (text().isEmpty())
        return {box, box};
    const auto shown = fontMetrics().size(Qt::TextShowMnemonic, text());
    return {label_left() + shown.width(), std::max(box, shown.height())};
}

int CheckBox::label_left()
{
    return RING_ROOM + BOX_SIZE + rem(0.5);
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
    // Alone, the box is centred; with a label, it leads and the label follows at the same place in every state.
    const qreal left = text().isEmpty() ? (width() - BOX_SIZE) / 2.0 : RING_ROOM;
    const QRectF box(QPointF(left + 0.5, (height() - BOX_SIZE) / 2.0 + 0.5), QSizeF(BOX_SIZE - 1, BOX_SIZE - 1));
    const qreal fade = isEnabled() ? 1.0 : 0.5;
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(with_alpha(colours.primary, fade));
        painter.drawRoundedRect(box, 4, 4);
        const auto check =
            icon_pixmap("icons/check.svg", colours.primary_foreground, ICON_SIZE_XSMALL, devicePixelRatioF());
        painter.setOpacity(fade);
        painter.drawPixmap(
            QPointF(box.center().x() - ICON_SIZE_XSMALL / 2.0, box.center().y() - ICON_SIZE_XSMALL / 2.0), check);
        painter.setOpacity(1.0);
    }
    else {
        painter.setPen(QPen(with_alpha(colours.muted_foreground, (underMouse() ? 1.0 : 0.7) * fade), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 4, 4);
    }
    if (!text().isEmpty()) {
        painter.setPen(with_alpha(colours.foreground, fade));
        painter.drawText(QRect(label_left(), 0, width() - label_left(), height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text());
    }
    if (hasFocus())
        paint_focus_ring(painter, box.adjusted(-2.5, -2.5, 2.5, 2.5), 6);
}

} // namespace corvel::ui
