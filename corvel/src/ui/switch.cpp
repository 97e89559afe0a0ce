#include "ui/switch.hpp"

#include "ui/focus_ring.hpp"
#include "ui/theme.hpp"

#include <QPainter>

namespace corvel::ui {

Switch::Switch(const QString& object_name, SwitchSize size, QWidget* parent) : QAbstractButton(parent), size_(size)
{
    setObjectName(object_name);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab and toggled by Space; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [this] { emit requested(!isChecked()); });
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

QSize Switch::sizeHint() const
{
    return size_ == SwitchSize::Small ? QSize(28, 16) : QSize(36, 20);
}

void Switch::nextCheckState()
{
    // The owner decides: see requested().
}

void Switch::paintEvent(QPaintEvent*)
{
    const auto& colors = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? colors.primary : with_alpha(colors.muted_foreground, 0.35));
    painter.drawRoundedRect(track, radius, radius);

    const qreal inset = 2;
    const qreal diameter = track.height() - 2 * inset;
    const qreal left = isChecked() ? track.right() - inset - diameter : track.left() + inset;
    painter.setPen(Qt::NoPen);
    // Off, a dark thumb would vanish on the dark track: it takes the foreground there.
    const bool dark = Theme::instance().mode() == ThemeMode::Dark;
    painter.setBrush(isChecked() ? colors.primary_foreground : dark ? colors.foreground : colors.background);
    painter.drawEllipse(QRectF(left, track.top() + inset, diameter, diameter));
    if (hasFocus())
        paint_focus_ring(painter, rect(), radius);
}

} // namespace corvel::ui
