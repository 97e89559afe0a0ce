#include "main_view/sort_header.hpp"

#include "ui/icons.hpp"
#include "ui/metrics.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

namespace corvel::main_window {

SortHeader::SortHeader(const QString& id, QWidget* label, SortColumn column, QWidget* parent)
    : QWidget(parent), column_(column), chevron_(new QLabel)
{
    setObjectName(id);
    setProperty("role", "sort-header");
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    chevron_->setObjectName(QStringLiteral("chevron"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ui::rem(0.25));
    row->addWidget(label);
    row->addWidget(chevron_);
}

void SortHeader::sync(const SortState& current)
{
    const bool active = current.column == column_;
    chevron_->setVisible(active);
    if (!active)
        return;
    const char* path = current.ascending ? "icons/chevron-up.svg" : "icons/chevron-down.svg";
    chevron_->setProperty("shows", path);
    chevron_->setPixmap(
        ui::icon_pixmap(path, ui::theme().muted_foreground, ui::ICON_SIZE_XSMALL, chevron_->devicePixelRatioF()));
}

void SortHeader::enterEvent(QEnterEvent* event)
{
    set_hovered(true);
    QWidget::enterEvent(event);
}

void SortHeader::leaveEvent(QEvent* event)
{
    set_hovered(false);
    QWidget::leaveEvent(event);
}

void SortHeader::set_hovered(bool hovered)
{
    setProperty("hovered", hovered);
    for (auto* label : findChildren<QLabel*>()) {
        label->style()->unpolish(label);
        label->style()->polish(label);
        label->update();
    }
}

void SortHeader::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(column_);
    QWidget::mouseReleaseEvent(event);
}

} // namespace corvel::main_window
