/*
 * Shows the dragged formation's name as a shadowed pill in a child widget of the window. The
 * constructor lays it out, styles it and shows it, but gives it no position. follow() does that,
 * so it has to be called with each new pointer position.
 */
#include "formation_editor/drag_preview.hpp"

#include "ui/metrics.hpp"
#include "ui/theme.hpp"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QVBoxLayout>

namespace corvel::formation_editor::list {

FormationDragPreview::FormationDragPreview(const DraggedFormation& dragged, QPointF offset, QWidget* window)
    : QWidget(window), name_(dragged.name), index_(dragged.index), offset_(offset)
{
    setObjectName(QStringLiteral("formation-drag-preview"));
    // The padding lies under the pointer, so without this the preview would take the mouse events
    // meant for the widgets below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* outer = new QVBoxLayout(this);
    // With offset (20, 6) the margins are 28 and 14. For a pointer at (100, 50) the widget stands
    // at (80, 44) and the pill at (108, 58).
    outer->setContentsMargins(qRound(offset.x()) + 8, qRound(offset.y()) + 8, 8, 8);
    auto* pill = new QLabel(name_);
    pill->setObjectName(QStringLiteral("drag-pill"));
    // A name such as <b>x</b> shows as typed instead of as rich text.
    pill->setTextFormat(Qt::PlainText);
    auto* shadow = new QGraphicsDropShadowEffect(pill);
    shadow->setOffset(0, 4);
    shadow->setBlurRadius(6);
    shadow->setColor(QColor(0, 0, 0, 26));
    pill->setGraphicsEffect(shadow);
    outer->addWidget(pill, 0, Qt::AlignLeft | Qt::AlignTop);
    ui::style_with_theme(*this, [](const ui::ThemeColors& colours) {
        return QStringLiteral("QLabel#drag-pill { background: %1; color: %2; border: 1px solid %3;"
                              " border-radius: 6px; padding: %4px %5px; font-size: %6px; }")
            .arg(ui::css(colours.popover), ui::css(colours.popover_foreground), ui::css(colours.border))
            .arg(ui::rem(0.25))
            .arg(ui::rem(0.75))
            .arg(ui::rem(0.875));
    });
    adjustSize();
    raise();
    show();
}

void FormationDragPreview::follow(QPoint pointer)
{
    move(pointer - offset_.toPoint());
    raise();
}

} // namespace corvel::formation_editor::list
