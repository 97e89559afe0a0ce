#include "layout_editor/canvas_painter.hpp"

#include "layout_editor/editor_colors.hpp"
#include "layout_editor/layout_editor.hpp"
#include "layout_editor/resize_handles.hpp"
#include "ui/icons.hpp"
#include "ui/theme.hpp"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <string>

namespace corvel::layout_editor {
namespace {

constexpr double HEADER_HEIGHT = 18;
constexpr double HEADER_PADDING = 6;
constexpr double HEADER_GAP = 4;

QString window_size_text(const corvel_core::WindowEntry& entry)
{
    return QStringLiteral("%1 \u00d7 %2").arg(entry.width).arg(entry.height);
}

void paint_background(QPainter& painter, const QRect& area)
{
    const bool dark = ui::Theme::instance().mode() == ui::ThemeMode::Dark;
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, QColor::fromHslF(0, 0, dark ? 0.098f : 0.94f));
    gradient.setColorAt(1, QColor::fromHslF(0, 0, dark ? 0.024f : 0.83f));
    painter.fillRect(area, gradient);
}

void paint_screen(QPainter& painter, const LayoutEditor& editor)
{
    const auto& colors = ui::theme();
    const auto screen = editor.screen_size();
    const auto transform = editor.transform();
    const QRectF screen_rect(transform.origin.x, transform.origin.y,
                             static_cast<double>(screen.width) * transform.scale,
                             static_cast<double>(screen.height) * transform.scale);
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(ui::with_alpha(colors.muted, 0.25));
    painter.drawRoundedRect(screen_rect.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);

    const auto& neocom = editor.neocom();
    const double neocom_x = neocom.right ? static_cast<double>(screen.width) - static_cast<double>(neocom.width) : 0.0;
    const QRectF strip(neocom_x * transform.scale + transform.origin.x, transform.origin.y,
                       static_cast<double>(neocom.width) * transform.scale, screen_rect.height());
    painter.setBrush(ui::with_alpha(colors.muted, 0.9));
    // A damaged Neocom width draws no further than the screen.
    painter.drawRect(strip.normalized().intersected(screen_rect).adjusted(0.5, 0.5, -0.5, -0.5));
}

void paint_window(QPainter& painter, const LayoutEditor& editor, const CanvasWindow& window, const QFont& font)
{
    const auto& colors = ui::theme();
    const auto& entry = *window.entry;
    const bool selected = editor.selected() && *editor.selected() == entry.id;
    const bool hovered = editor.hovered() && *editor.hovered() == entry.id;
    const bool compact = entry.compact.value_or(editor.compact_default());
    const QRectF rect = window.rect;

    painter.save();
    painter.setOpacity(!entry.open || entry.minimized ? 0.45 : 1.0);
    QPainterPath outline;
    outline.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter.fillPath(outline, selected ? accent(0.08) : ui::with_alpha(colors.background, 0.85));
    painter.setClipPath(outline);

    const QRectF header(rect.x(), rect.y(), rect.width(), HEADER_HEIGHT);
    if (!compact)
        painter.fillRect(header, selected ? accent(0.18) : ui::with_alpha(colors.muted, 0.9));
    const QColor text_colour = selected ? colors.foreground : colors.muted_foreground;
    const qreal ratio = painter.device()->devicePixelRatioF();
    double x = rect.x() + HEADER_PADDING;
    const std::string icon_path = "icons/" + std::string(window_icon(entry)) + ".svg";
    painter.drawPixmap(QRectF(x, header.center().y() - 5, 10, 10), ui::icon_pixmap(icon_path, text_colour, 10, ratio),
                       QRectF());
    x += 10 + HEADER_GAP;
    if (entry.locked) {
        painter.drawPixmap(QRectF(x, header.center().y() - 4.5, 9, 9),
                           ui::icon_pixmap("icons/lock.svg", text_colour, 9, ratio), QRectF());
        x += 9 + HEADER_GAP;
    }
    QFont small = font;
    small.setPixelSize(10);
    painter.setFont(small);
    painter.setPen(text_colour);
    const QRectF label_area(x, header.y(), rect.right() - HEADER_PADDING - x, HEADER_HEIGHT);
    if (label_area.width() > 0) {
        const auto label = entry_label(entry, editor.entries());
        painter.drawText(label_area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(label, Qt::ElideRight, static_cast<int>(label_area.width())));
    }
    if (selected || hovered) {
        painter.setPen(colors.muted_foreground);
        painter.drawText(QRectF(rect.x(), header.bottom(), rect.width(), rect.height() - HEADER_HEIGHT),
                         Qt::AlignCenter | Qt::TextSingleLine, window_size_text(entry));
    }
    painter.setClipping(false);
    painter.setPen(QPen(selected ? accent() : hovered ? ui::with_alpha(colors.foreground, 0.5) : colors.border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    if (selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent());
        for (const auto& handle : resize_handles(rect))
            if (handle.corner)
                painter.drawRoundedRect(QRectF(handle.area.topLeft() + QPointF(2, 2), QSizeF(6, 6)), 1, 1);
    }
    painter.restore();
}

} // namespace

void paint_canvas(QPainter& painter, const QRect& area, const LayoutEditor& editor,
                  const std::vector<CanvasWindow>& windows, const QFont& font)
{
    painter.setRenderHint(QPainter::Antialiasing);
    paint_background(painter, area);
    paint_screen(painter, editor);
    for (const auto& window : windows)
        paint_window(painter, editor, window, font);
}

} // namespace corvel::layout_editor
