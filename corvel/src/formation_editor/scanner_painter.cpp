#include "formation_editor/scanner_painter.hpp"

#include "formation_editor/probe_shapes.hpp"
#include "formation_editor/scanner_projection.hpp"
#include "formation_editor/units.hpp"
#include "ui/theme.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <numbers>
#include <utility>
#include <vector>

namespace corvel::formation_editor {
namespace {

constexpr double TURN = 2.0 * std::numbers::pi;

bool finite(QPointF point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

// A dash and a gap in reference pixels.
using Dash = std::pair<double, double>;

// The scanner's pens and fonts for one frame; sizes are reference pixels, scaled by the pixel factor. A shape or
// label at a place that is not finite (a probe of a file too far out for the view's floats) is left out: Qt would
// draw it wrongly or warn.
class ScannerBrush {
public:
    ScannerBrush(QPainter& painter, float pixel_factor, const QRectF& view)
        : painter_(painter), pixel_factor_(pixel_factor), view_(view), font_(ui::monospace_font(1))
    {
    }

    float pixel_factor() const { return pixel_factor_; }

    void line(QPointF from, QPointF to, double width, const QColor& colour, std::optional<Dash> dash = std::nullopt)
    {
        stroke(QPolygonF({from, to}), false, width, colour, dash);
    }

    // One closed outline through `points`.
    void outline(const QPolygonF& points, double width, const QColor& colour, std::optional<Dash> dash = std::nullopt)
    {
        stroke(points, true, width, colour, dash);
    }

    // A closed 32-gon of `radius` screen pixels.
    void circle(QPointF centre, float radius, double width, const QColor& colour)
    {
        QPolygonF points;
        points.reserve(32);
        for (int k = 0; k < 32; ++k) {
            const float angle = static_cast<float>(k) / 32.0f * static_cast<float>(TURN);
            points.append(QPointF(centre.x() + std::cos(angle) * radius, centre.y() + std::sin(angle) * radius));
        }
        outline(points, width, colour);
    }

    void disc(QPointF centre, float radius, const QColor& colour)
    {
        if (!finite(centre) || !std::isfinite(radius))
            return;
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(colour);
        painter_.drawEllipse(centre, radius, radius);
    }

    // One line of text at `size` reference pixels, centred vertically on y; it starts at x, or is centred on it.
    void label(const QString& text, QPointF anchor, double size, bool bold, const QColor& colour, bool centred = false)
    {
        if (!finite(anchor))
            return;
        painter_.setFont(font(size * pixel_factor_, bold));
        painter_.setPen(colour);
        const double line_height = 1.2 * size * pixel_factor_;
        // Wide enough for any label; the text is placed inside by its alignment.
        constexpr double ROOM = 4000;
        const QRectF box(centred ? anchor.x() - ROOM / 2 : anchor.x(), anchor.y() - line_height / 2, ROOM, line_height);
        const auto alignment = (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
        painter_.drawText(box, static_cast<int>(alignment.toInt()) | Qt::TextSingleLine, text);
    }

    // A label of a mark at `mark`: `gap` px to its right, or to its left where the view has no room for it on the
    // right (a probe near the view's right edge), so that it is read whole; never starting left of the view.
    void label_beside(const QString& text, QPointF mark, double gap, double size, bool bold, const QColor& colour)
    {
        if (!finite(mark))
            return;
        const double width = QFontMetricsF(font(size * pixel_factor_, bold)).horizontalAdvance(text);
        double x = mark.x() + gap;
        if (x + width > view_.right())
            x = std::max(view_.left(), mark.x() - gap - width);
        label(text, {x, mark.y()}, size, bold, colour);
    }

private:
    // Qt's raster engine hands a primitive of more than about 96 spans to its thread pool, and waiting for the hand-off
    // costs far more than the stroke: a long stroke goes down in pieces of at most this many pixels, its dashes
    // carried on from piece to piece.
    static constexpr double PIECE = 40;

    void stroke(const QPolygonF& points, bool closed, double width, const QColor& colour, std::optional<Dash> dash)
    {
        if (!std::ranges::all_of(points, finite))
            return;
        QPen pen(colour, width * pixel_factor_, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(4);
        // Qt counts dashes, and their offset, in pen widths.
        if (dash)
            pen.setDashPattern({dash->first / width, dash->second / width});
        painter_.setPen(pen);
        painter_.setBrush(Qt::NoBrush);
        const auto box = points.boundingRect();
        if (box.width() <= PIECE && box.height() <= PIECE) {
            if (closed)
                painter_.drawPolygon(points);
            else
                painter_.drawPolyline(points);
            return;
        }
        double travelled = 0;
        const auto count = points.size();
        for (qsizetype i = 0; i + (closed ? 0 : 1) < count; ++i) {
            const QPointF from = points[i];
            const QPointF to = points[(i + 1) % count];
            const QPointF step = to - from;
            const double length = std::hypot(step.x(), step.y());
            const int pieces = std::max(1, static_cast<int>(std::ceil(length / PIECE)));
            for (int k = 0; k < pieces; ++k) {
                if (dash) {
                    pen.setDashOffset(travelled / pen.widthF());
                    painter_.setPen(pen);
                }
                painter_.drawLine(from + step * (static_cast<double>(k) / pieces),
                                  from + step * (static_cast<double>(k + 1) / pieces));
                travelled += length / pieces;
            }
        }
    }

    QFont font(double pixel_size, bool bold) const
    {
        QFont font = font_;
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixel_size))));
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
        return font;
    }

    QPainter& painter_;
    float pixel_factor_;
    QRectF view_;
    QFont font_;
};

// The grey halo around a probe's disc.
QColor halo(double alpha)
{
    return QColor::fromHslF(220.0f / 360.0f, 0.09f, 0.46f, static_cast<float>(alpha));
}

QPointF at(const ProjectedPoint& point)
{
    return {point.x, point.y};
}

std::array<double, 3> unit(Axis axis)
{
    switch (axis) {
    case Axis::X:
        return {1, 0, 0};
    case Axis::Y:
        return {0, 1, 0};
    case Axis::Z:
        break;
    }
    return {0, 0, 1};
}

ProjectedPoint project_along(const ScannerProjection& projection, Axis axis, double distance)
{
    const auto e = unit(axis);
    return projection.project(distance * e[0], distance * e[1], distance * e[2]);
}

void paint_grid(ScannerBrush& brush, const ScannerProjection& projection, const QColor& foreground)
{
    const double step = grid_step(projection.extent);
    const QPointF centre(projection.centre_x, projection.centre_y);
    for (int i = 0; i < 8; ++i) {
        const double theta = i * 0.125 * TURN;
        brush.line(centre, at(projection.project(3 * step * std::cos(theta), 0, 3 * step * std::sin(theta))), 0.5,
                   ui::with_alpha(foreground, 0.12));
    }
    const float pf = brush.pixel_factor();
    for (const double radius : ring_radii(step)) {
        QPolygonF ring;
        ring.reserve(72);
        for (int j = 0; j < 72; ++j) {
            const double phi = j / 72.0 * TURN;
            ring.append(at(projection.project(radius * std::cos(phi), 0, radius * std::sin(phi))));
        }
        brush.outline(ring, 1.0, ui::with_alpha(foreground, 0.28), Dash{5, 5});
        const auto anchor = projection.project(radius * 0.7071067811865476, 0, -radius * 0.7071067811865476);
        brush.label(format_distance(radius), {anchor.x + 3 * pf, anchor.y - 4 * pf}, 7, false,
                    ui::with_alpha(foreground, 0.75));
    }
}

// `point` moved into `area` far enough for a one-letter label of `size` reference pixels centred on it to fit.
QPointF kept_in(const QRectF& area, QPointF point, double size, float pixel_factor)
{
    const double half = 0.6 * size * pixel_factor;
    const auto clamp = [&](double value, double low, double high) { return std::max(low, std::min(value, high)); };
    return {clamp(point.x(), area.left() + half, area.right() - half),
            clamp(point.y(), area.top() + half, area.bottom() - half)};
}

// The axes and their letters; a letter that would land outside `letter_area` (a small view seen from above puts N
// and S beyond the overlays) is drawn at its edge.
void paint_axes(ScannerBrush& brush, const ScannerProjection& projection, const QRectF& letter_area,
                const QColor& foreground)
{
    const double extent = projection.extent;
    const float pf = brush.pixel_factor();
    for (const auto& option : AXIS_OPTIONS) {
        brush.line(at(project_along(projection, option.axis, -extent)),
                   at(project_along(projection, option.axis, extent)), 0.75, ui::with_alpha(foreground, 0.4));
        const bool north = option.axis == Axis::Z;
        const double plus_size = north ? 13 : 9;
        brush.label(QString::fromUtf8(option.plus.data(), static_cast<qsizetype>(option.plus.size())),
                    kept_in(letter_area, at(project_along(projection, option.axis, 1.16 * extent)), plus_size, pf),
                    plus_size, north, ui::with_alpha(foreground, north ? 1.0 : 0.85), true);
        brush.label(QString::fromUtf8(option.minus.data(), static_cast<qsizetype>(option.minus.size())),
                    kept_in(letter_area, at(project_along(projection, option.axis, -1.16 * extent)), 9, pf), 9, false,
                    ui::with_alpha(foreground, 0.55), true);
    }
    const QPointF centre(projection.centre_x, projection.centre_y);
    const auto cross = ui::with_alpha(foreground, 0.5);
    brush.line(centre - QPointF(4 * pf, 0), centre + QPointF(4 * pf, 0), 0.75, cross);
    brush.line(centre - QPointF(0, 4 * pf), centre + QPointF(0, 4 * pf), 0.75, cross);
}

// The mean position of the probes, marked when it lies half a km or more off the origin: where the formation's
// centre lands when it is launched.
void paint_launch_centre(ScannerBrush& brush, const ScannerProjection& projection, const std::vector<Probe>& probes,
                         const QString& caption, const QColor& amber)
{
    // A mean that is not a number is off-centre but has no place to be drawn.
    const auto [x, y, z] = mean_position(probes);
    if (!is_off_centre(probes) || !std::isfinite(x + y + z))
        return;
    const float pf = brush.pixel_factor();
    const QPointF point = at(projection.project(x, y, z));
    brush.line(point, {projection.centre_x, projection.centre_y}, 0.75, ui::with_alpha(amber, 0.6), Dash{3, 3});
    brush.outline(QPolygonF({point + QPointF(0, -4 * pf), point + QPointF(4 * pf, 0), point + QPointF(0, 4 * pf),
                             point + QPointF(-4 * pf, 0)}),
                  1.0, amber);
    brush.label_beside(caption, point + QPointF(0, pf), 7 * pf, 7, false, amber);
}

struct DepthRecord {
    std::size_t index;
    ProjectedPoint point;
    ProjectedPoint ground;
};

void paint_probes(ScannerBrush& brush, const ScannerProjection& projection, const ScannerPaintInput& input,
                  const std::vector<Probe>& probes, const QColor& foreground)
{
    std::vector<DepthRecord> records;
    records.reserve(probes.size());
    for (std::size_t index = 0; index < probes.size(); ++index) {
        const auto& probe = probes[index];
        records.push_back({index, projection.project(probe), projection.project(probe.x, 0, probe.z)});
    }
    // Farthest first, so nearer probes cover farther ones; a total order keeps a NaN depth from breaking the sort.
    std::ranges::stable_sort(records, [](const DepthRecord& a, const DepthRecord& b) {
        return std::is_lt(std::strong_order(a.point.depth, b.point.depth));
    });

    const float pf = brush.pixel_factor();
    for (const auto& record : records) {
        const bool selected = input.selected_probe == record.index;
        const bool highlighted = selected || input.hovered_probe == record.index;
        const QPointF point = at(record.point);
        brush.line(point, at(record.ground), 0.75, ui::with_alpha(foreground, 0.35));
        brush.circle(at(record.ground), 1.5f * pf, 0.75, ui::with_alpha(foreground, 0.5));
        const float radius = projection.marker_radius(record.point.depth);
        if (highlighted)
            brush.circle(point, radius + 3.5f * pf, 1.2, selected ? ui::ACCENTS.blue : ui::with_alpha(foreground, 0.6));
        brush.disc(point, radius + 2.5f * pf, halo(0.18));
        brush.disc(point, radius + 1.2f * pf, halo(0.35));
        brush.disc(point, radius, selected ? ui::ACCENTS.blue : QColor(Qt::white));
        if (highlighted) {
            const auto& probe = probes[record.index];
            const auto text = QStringLiteral("%1  %2 / %3 / %4 km")
                                  .arg(record.index + 1, 2, 10, QLatin1Char('0'))
                                  .arg(format_number(probe.z), format_number(probe.x), format_number(probe.y));
            brush.label_beside(text, point, radius + 7 * pf, 7.5, selected,
                               selected ? ui::ACCENTS.blue : ui::with_alpha(foreground, 0.85));
        }
    }
}

} // namespace

void paint_scanner(QPainter& painter, const ViewBounds& bounds, const ScannerPaintInput& input)
{
    if (input.bounds)
        *input.bounds = bounds;
    static const std::vector<Probe> no_probes;
    const auto& probes = input.formation ? input.formation->probes : no_probes;
    const auto projection = make_projection(bounds, input.camera, probes);
    // A canvas without area shows nothing: every size would be zero.
    if (!(projection.pixel_factor > 0))
        return;

    const auto& colors = ui::theme();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    ScannerBrush brush(painter, projection.pixel_factor, QRectF(bounds.x, bounds.y, bounds.width, bounds.height));
    paint_grid(brush, projection, colors.foreground);
    const QRectF letter_area(bounds.x, bounds.y + input.top_overlay, bounds.width,
                             bounds.height - input.top_overlay - input.bottom_overlay);
    paint_axes(brush, projection, letter_area, colors.foreground);
    if (input.formation && !probes.empty()) {
        paint_launch_centre(brush, projection, probes, input.launch_caption, colors.amber);
        paint_probes(brush, projection, input, probes, colors.foreground);
    }
    painter.restore();
}

} // namespace corvel::formation_editor
