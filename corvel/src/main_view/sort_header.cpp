#include "main_view/sort_header.hpp"

#include "ui/focus_ring.hpp"
#include "ui/icons.hpp"
#include "ui/metrics.hpp"
#include "ui/style_sheet.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace corvel::main_view {

SortHeader::SortHeader(const QString& id, QWidget* label, SortColumn column, QWidget* parent)
    : QAbstractButton(parent), column_(column), chevron_(new QLabel)
{
    setObjectName(id);
    setProperty("role", "sort-header");
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab, not taken by a click, so the ring shows only for the keyboard.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    chevron_->setObjectName(QStringLiteral("chevron"));
    // A squeezed header cuts its label, not its chevron.
    chevron_->setFixedSize(ui::ICON_SIZE_XSMALL, ui::ICON_SIZE_XSMALL);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ui::rem(0.25));
    row->addWidget(label);
    row->addWidget(chevron_);
    connect(this, &QAbstractButton::clicked, this, [this] { emit sort_clicked(column_); });
}

void SortHeader::sync(const SortState& current)
{
    QStringList texts;
    for (const auto* label : findChildren<QLabel*>())
        if (label != chevron_ && label->isVisibleTo(this) && !label->text().isEmpty())
            texts << label->text();
    setAccessibleName(texts.join(QLatin1Char(' ')));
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
    QAbstractButton::enterEvent(event);
}

void SortHeader::leaveEvent(QEvent* event)
{
    set_hovered(false);
    QAbstractButton::leaveEvent(event);
}

void SortHeader::set_hovered(bool hovered)
{
    setProperty("hovered", hovered);
    for (auto* label : findChildren<QLabel*>()) {
        ui::restyle(*label);
        label->update();
    }
}

void SortHeader::paintEvent(QPaintEvent*)
{
    // The labels draw themselves; the header adds only its ring.
    if (!hasFocus())
        return;
    QPainter painter(this);
    ui::paint_focus_ring(painter, rect(), 4);
}

void SortHeader::keyPressEvent(QKeyEvent* event)
{
    // Space presses it as any button; Enter does too, as the header has no default action of a dialog to leave to.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace corvel::main_view
