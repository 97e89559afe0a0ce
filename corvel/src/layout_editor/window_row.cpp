/*
 * Draws one window of the list from a model that stays fixed after construction, and reports a
 * click or a key press through one signal without selecting itself. The owner sets the selection
 * with set_selected, which restyles the row, as does a change of the theme. Mouse presses and
 * releases are paired through pressed_, and the focus ring is painted by hand over the normal
 * frame.
 */
#include "layout_editor/window_row.hpp"

#include "ui/elided_label.hpp"
#include "ui/focus_ring.hpp"
#include "ui/icons.hpp"
#include "ui/metrics.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace corvel::layout_editor {

WindowRow::WindowRow(WindowRowModel model) : model_(std::move(model))
{
    setObjectName(QStringLiteral("list-") + QString::fromStdString(model_.id));
    // The style sheets in sync_style select the row by this property.
    setProperty("role", "window-row");
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab, not taken by a click, so the ring shows only for the keyboard.
    setFocusPolicy(Qt::TabFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ui::rem(0.75), ui::rem(0.25), ui::rem(0.75), ui::rem(0.25));
    row->setSpacing(ui::rem(0.5));
    icon_ = new QLabel;
    row->addWidget(icon_);
    label_ = new ui::ElidedLabel(model_.label);
    label_->setObjectName(QStringLiteral("row-label"));
    auto label_font = label_->font();
    label_font.setPixelSize(ui::rem(0.875));
    label_->setFont(label_font);
    row->addWidget(label_, 1);
    // The label is made for locked windows alone; lock_ stays null otherwise, and sync_style
    // checks for that.
    if (model_.locked) {
        lock_ = new QLabel;
        row->addWidget(lock_);
    }
    sync_style();
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, &WindowRow::sync_style);
}

// The early return spares a new style sheet and new pixmaps, as the list calls this for each built
// row on every sync.
void WindowRow::set_selected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    sync_style();
}

void WindowRow::sync_style()
{
    const auto& colors = ui::theme();
    // A property selector: the object name holds a key from the file and is no place for selector syntax.
    setStyleSheet(selected_ ? QStringLiteral("QFrame[role=\"window-row\"] { background: %1; }")
                                  .arg(ui::css(ui::with_alpha(ui::ACCENTS.green, 0.1)))
                            : QStringLiteral("QFrame[role=\"window-row\"] { background: transparent; }"
                                             " QFrame[role=\"window-row\"]:hover { background: %1; }")
                                  .arg(ui::css(ui::with_alpha(colors.muted, 0.6))));
    // The pixmaps hold their colours and pixel density, so they are made again here; a style sheet
    // would not recolour them.
    const qreal ratio = devicePixelRatioF();
    icon_->setPixmap(ui::icon_pixmap("icons/" + model_.icon + ".svg",
                                     selected_ ? ui::ACCENTS.green : colors.muted_foreground, ui::ICON_SIZE_SMALL,
                                     ratio));
    label_->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(ui::css(model_.open ? colors.foreground : ui::with_alpha(colors.muted_foreground, 0.7))));
    if (lock_ != nullptr)
        lock_->setPixmap(ui::icon_pixmap("icons/lock.svg", colors.muted_foreground, ui::ICON_SIZE_XSMALL, ratio));
}

void WindowRow::mousePressEvent(QMouseEvent* event)
{
    // A press of another button disarms a pending click. Accepting the event keeps it from going
    // on to the parent.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void WindowRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Pressing on the row, dragging off it and releasing there is no click.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before the signal, since selecting a window can lead the list to replace this row;
    // no member is touched after it.
    pressed_ = false;
    if (click)
        emit clicked();
}

void WindowRow::keyPressEvent(QKeyEvent* event)
{
    // Qt reports the main Return key and the keypad's Enter as different keys. Other keys go to
    // the base class, so they can travel on to the parent.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}

void WindowRow::paintEvent(QPaintEvent* event)
{
    // The base paints first so that the ring lies on top.
    QFrame::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    ui::paint_focus_ring(painter, QRectF(rect()), 4);
}

void WindowRow::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    // The ring depends on hasFocus, so a change of focus needs a repaint.
    update();
}

void WindowRow::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    update();
}

} // namespace corvel::layout_editor
