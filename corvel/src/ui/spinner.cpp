/*
 * Turns an icon by repainting on each step of an endless animation. Showing the widget starts the
 * animation and hiding it stops it, so a hidden spinner asks for no repaints.
 */
#include "ui/spinner.hpp"

#include "ui/icons.hpp"
#include "ui/theme.hpp"

#include <QPainter>
#include <QVariantAnimation>

namespace corvel::ui {

Spinner::Spinner(int size, QWidget* parent) : QWidget(parent), turn_(new QVariantAnimation(this)), size_(size)
{
    setObjectName(QStringLiteral("spinner"));
    setFixedSize(size, size);
    // 200 ms into the 800 ms turn the icon stands at 90 degrees; 360 looks the same as 0, so the
    // loop restarts without a jump.
    turn_->setStartValue(0.0);
    turn_->setEndValue(360.0);
    turn_->setDuration(800);
    turn_->setLoopCount(-1);
    connect(turn_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The origin moves to the centre first, so the rotation turns about it and the icon starts at
    // minus half its size.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(turn_->currentValue().toDouble());
    const auto pixmap = icon_pixmap("icons/loader.svg", theme().muted_foreground, size_, devicePixelRatioF());
    painter.drawPixmap(QPointF(-size_ / 2.0, -size_ / 2.0), pixmap);
}

void Spinner::showEvent(QShowEvent* event)
{
    turn_->start();
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent* event)
{
    turn_->stop();
    QWidget::hideEvent(event);
}

} // namespace corvel::ui
