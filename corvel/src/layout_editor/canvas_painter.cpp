#include "layout_editor/canvas_painter.hpp"

#include "layout_editor/layout_document.hpp"
#include "layout_editor/resize_handles.hpp"
#include "ui/icons.hpp"
#include "ui/theme.hpp"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <string>

namespace corvel::layout_editor {
namespace {

constexpr double HEADER_HEIGHT = 18;
constexpr double HEADER_PADDING = 6;
constexpr double HEADER_GAP = 4;

// Qt's raster engine hands every fill of 96 scanlines or more to its thread pool, and the hand-off costs far more
// than filling a window's rectangle; filling in bands of fewer lines (also at a pixel ratio of 2) keeps it inline.
constexpr double BAND_HEIGHT = 40;

void fill_in_bands(QPainter& painter, const QRectF& area, const QBrush& brush)
{
    for (double top = area.top(); top < area.bottom(); top += BAND_HEIGHT)
        painter.fillRect(QRectF(area.left(), top, area.width(), std::min(BAND_HEIGHT, area.bottom() - top)), brush);
}

// A 1 px frame just inside `area`, as four filled lines.
void frame(QPainter& painter, const QRectF& area, const QColor& colour)
{
    fill_in_bands(painter, QRectF(area.left(), area.top(), area.width(), 1), colour);
    fill_in_bands(painter, QRectF(area.left(), area.bottom() - 1, area.width(), 1), colour);
    fill_in_bands(painter, QRectF(area.left(), area.top() + 1, 1, area.height() - 2), colour);
    fill_in_bands(painter, QRectF(area.right() - 1, area.top() + 1, 1, area.height() - 2), colour);
}

// Window rectangles have corners rounded by 3 px, laid out on whole pixels: the first row and column of each corner
// are left out and the second start one pixel in, which is where a 3 px circle falls on the pixel grid. Plain fills
// of whole pixels keep 300 windows as quick to draw as square ones; an antialiased path per window is five times
// slower. Rectangles under 6 px on a side stay square.
bool rounds(const QRect& area)
{
    return area.width() >= 6 && area.height() >= 6;
}

// The inside of the 1 px border of `area`, `rows` high from its top (all of it when rows is 0), rounded at the top
// and, when it reaches the bottom, at the bottom.
void fill_inside(QPainter& painter, const QRect& area, int rows, const QBrush& brush)
{
    const QRect inside = area.adjusted(1, 1, -1, -1);
    const int height = rows > 0 ? std::min(rows, inside.height()) : inside.height();
    if (!rounds(area)) {
        fill_in_bands(painter, QRectF(inside.x(), inside.y(), inside.width(), height), brush);
        return;
    }
    const bool to_bottom = height == inside.height();
    painter.fillRect(QRect(inside.x() + 1, inside.y(), inside.width() - 2, 1), brush);
    fill_in_bands(painter, QRectF(inside.x(), inside.y() + 1, inside.width(), height - (to_bottom ? 2 : 1)), brush);
    if (to_bottom)
        painter.fillRect(QRect(inside.x() + 1, inside.bottom(), inside.width() - 2, 1), brush);
}

// The 1 px border just inside `area`, its corners rounded as above.
void rounded_frame(QPainter& painter, const QRect& area, const QColor& colour)
{
    if (!rounds(area)) {
        frame(painter, area, colour);
        return;
    }
    const int left = area.left();
    const int top = area.top();
    const int right = area.right();
    const int bottom = area.bottom();
    painter.fillRect(QRect(left + 2, top, area.width() - 4, 1), colour);
    painter.fillRect(QRect(left + 2, bottom, area.width() - 4, 1), colour);
    fill_in_bands(painter, QRectF(left, top + 2, 1, area.height() - 4), colour);
    fill_in_bands(painter, QRectF(right, top + 2, 1, area.height() - 4), colour);
    for (const QPoint corner : {QPoint(left + 1, top + 1), QPoint(right - 1, top + 1), QPoint(left + 1, bottom - 1),
                                QPoint(right - 1, bottom - 1)})
        painter.fillRect(QRect(corner, QSize(1, 1)), colour);
}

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
    fill_in_bands(painter, area, gradient);
}

void paint_screen(QPainter& painter, const LayoutDocument& document)
{
    const auto& colors = ui::theme();
    const auto screen = document.screen_size();
    const auto transform = document.transform();
    const QRectF screen_rect(transform.origin.x, transform.origin.y,
                             static_cast<double>(screen.width) * transform.scale,
                             static_cast<double>(screen.height) * transform.scale);
    fill_in_bands(painter, screen_rect.adjusted(1, 1, -1, -1), ui::with_alpha(colors.muted, 0.25));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(screen_rect.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.setRenderHint(QPainter::Antialiasing, false);

    const auto& neocom = document.neocom();
    const double neocom_x = neocom.right ? static_cast<double>(screen.width) - static_cast<double>(neocom.width) : 0.0;
    const QRectF strip(neocom_x * transform.scale + transform.origin.x, transform.origin.y,
                       static_cast<double>(neocom.width) * transform.scale, screen_rect.height());
    // A damaged Neocom width draws no further than the screen.
    const auto shown_strip = strip.normalized().intersected(screen_rect);
    fill_in_bands(painter, shown_strip, ui::with_alpha(colors.muted, 0.9));
    frame(painter, shown_strip, colors.border);
}

void paint_window(QPainter& painter, const LayoutDocument& document, const CanvasWindow& window, const QFont& font,
                  CanvasLabels& labels)
{
    const auto& colors = ui::theme();
    const auto& entry = *window.entry;
    const bool selected = document.selected() && *document.selected() == entry.id;
    const bool hovered = document.hovered() && *document.hovered() == entry.id;
    const bool compact = entry.compact.value_or(document.compact_default());
    const QRectF rect = window.rect;
    // Faded windows fold their opacity into every colour: a painter opacity layer costs ten times more per window.
    const double fade = !entry.open || entry.minimized ? 0.45 : 1.0;
    const auto faded = [fade](const QColor& colour, double alpha = 1.0) {
        return ui::with_alpha(colour, alpha * fade);
    };

    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    const QRect pixels(QPoint(qRound(rect.left()), qRound(rect.top())),
                       QPoint(qRound(rect.right()) - 1, qRound(rect.bottom()) - 1));
    fill_inside(painter, pixels, 0, selected ? faded(ui::ACCENTS.green, 0.08) : faded(colors.background, 0.85));
    if (!compact)
        fill_inside(painter, pixels, static_cast<int>(HEADER_HEIGHT) - 1,
                    selected ? faded(ui::ACCENTS.green, 0.18) : faded(colors.muted, 0.9));
    const QColor text_colour = faded(selected ? colors.foreground : colors.muted_foreground);
    const qreal ratio = painter.device()->devicePixelRatioF();
    const double middle = rect.y() + HEADER_HEIGHT / 2;
    double x = rect.x() + HEADER_PADDING;
    const std::string icon_path = "icons/" + std::string(window_icon(entry)) + ".svg";
    painter.drawPixmap(QRectF(x, middle - 5, 10, 10), ui::icon_pixmap(icon_path, text_colour, 10, ratio), QRectF());
    x += 10 + HEADER_GAP;
    if (entry.locked) {
        painter.drawPixmap(QRectF(x, middle - 4.5, 9, 9), ui::icon_pixmap("icons/lock.svg", text_colour, 9, ratio),
                           QRectF());
        x += 9 + HEADER_GAP;
    }
    QFont small = font;
    small.setPixelSize(10);
    painter.setFont(small);
    painter.setPen(text_colour);
    const int label_width = static_cast<int>(rect.right() - HEADER_PADDING - x);
    if (label_width > 0) {
        const auto& label = labels.label(entry_label(entry, document.entries()), label_width, small);
        painter.drawStaticText(QPointF(x, middle - label.size().height() / 2), label);
    }
    if (selected || hovered) {
        painter.setPen(faded(colors.muted_foreground));
        painter.drawText(QRectF(rect.x(), rect.y() + HEADER_HEIGHT, rect.width(), rect.height() - HEADER_HEIGHT),
                         Qt::AlignCenter | Qt::TextSingleLine, window_size_text(entry));
    }
    rounded_frame(painter, pixels,
                  faded(selected  ? ui::ACCENTS.green
                        : hovered ? ui::with_alpha(colors.foreground, 0.5)
                                  : colors.border));
    if (selected)
        for (const auto& handle : resize_handles(rect))
            if (handle.corner)
                painter.fillRect(QRectF(handle.area.topLeft() + QPointF(2, 2), QSizeF(6, 6)), faded(ui::ACCENTS.green));
    painter.restore();
}

} // namespace

const QStaticText& CanvasLabels::label(const QString& text, int width, const QFont& font)
{
    if (font != font_ || labels_.size() > 4096) {
        labels_.clear();
        font_ = font;
    }
    const auto key = qMakePair(text, width);
    auto found = labels_.find(key);
    if (found == labels_.end()) {
        QStaticText laid_out(QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
        laid_out.setTextFormat(Qt::PlainText);
        laid_out.prepare(QTransform(), font);
        found = labels_.insert(key, laid_out);
    }
    return *found;
}

void paint_canvas(QPainter& painter, const QRect& area, const LayoutDocument& document,
                  const std::vector<CanvasWindow>& windows, const QFont& font, CanvasLabels& labels)
{
    paint_background(painter, area);
    paint_screen(painter, document);
    for (const auto& window : windows)
        paint_window(painter, document, window, font, labels);
}

} // namespace corvel::layout_editor
