/*
 * Draws a row as a styled frame, paints the tint and the focus ring over it, and keeps the accent
 * bar as a child widget. The bar is not in the row's layout, so it is placed by hand when made and
 * again at every resize.
 */
#include "ui/list_row.hpp"

#include "ui/focus_ring.hpp"
#include "ui/metrics.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>

namespace corvel::ui {

ListRow::ListRow(const QString& id, const std::optional<QColor>& accent)
{
    setObjectName(id);
    setProperty("role", "list-row");
    setAttribute(Qt::WA_StyledBackground);
    // Repaints the row when the mouse enters or leaves, which the tint in paintEvent relies on.
    setAttribute(Qt::WA_Hover);
    setMinimumHeight(LIST_ROW_MIN_HEIGHT);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    set_accent(accent);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(rem(1), 0, rem(1), 0);
    row->setSpacing(0);
    row->setAlignment(Qt::AlignVCenter);
}

void ListRow::set_accent(const std::optional<QColor>& accent)
{
    accent_ = accent;
    if (accent && bar_ == nullptr) {
        bar_ = new QWidget(this);
        bar_->setObjectName(QStringLiteral("accent-bar"));
        bar_->setAttribute(Qt::WA_StyledBackground);
        bar_->setGeometry(0, 0, 3, height());
        // A bar made after the row's contents would otherwise stack above them.
        bar_->lower();
    }
    if (bar_ != nullptr) {
        bar_->setVisible(accent.has_value());
        if (accent)
            bar_->setStyleSheet(QStringLiteral("background: %1;").arg(css(*accent)));
    }
    update();
}

void ListRow::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    // The tint leaves out the bottom pixel, where the border runs: a row 44 px high is tinted over
    // its top 43.
    QPainter painter(this);
    // The style sheet draws the border and the hover background; the tint stays off while hovered.
    if (accent_ && !underMouse())
        painter.fillRect(QRect(0, 0, width(), height() - 1), with_alpha(*accent_, 0.1));
    if (hasFocus())
        paint_focus_ring(painter, rect(), 4);
}

// The ring is drawn only in paintEvent, so a change of focus has to ask for a repaint.
void ListRow::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    update();
}

void ListRow::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    update();
}

void ListRow::resizeEvent(QResizeEvent* event)
{
    if (bar_ != nullptr)
        bar_->setGeometry(0, 0, 3, event->size().height());
    QFrame::resizeEvent(event);
}

} // namespace corvel::ui
