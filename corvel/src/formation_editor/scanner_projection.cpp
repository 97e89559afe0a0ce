/*
 * Maps probe coordinates to canvas positions and finds the probe under a canvas point.
 * make_projection fits camera, canvas and formation extent into one projection; project and
 * marker_radius read it, and pick_probe tests pointer distance against their results. Depth
 * affects disc size and picking order but not position, so there is no perspective.
 */
#include "formation_editor/scanner_projection.hpp"

#include <cmath>
#include <compare>

namespace corvel::formation_editor {

ProjectedPoint ScannerProjection::project(double x, double y, double z) const
{
    // Yaw turns the point about the vertical axis into u (across) and v (towards the viewer);
    // pitch then tilts v against y.
    const double v = z * std::cos(yaw) - x * std::sin(yaw);
    const double u = x * std::cos(yaw) + z * std::sin(yaw);
    const double up = y * std::cos(pitch) - v * std::sin(pitch);
    return {centre_x + static_cast<float>(u * scale) * pixel_factor,
            centre_y - static_cast<float>(up * scale) * pixel_factor, v * std::cos(pitch) + y * std::sin(pitch)};
}

float ScannerProjection::marker_radius(double depth) const
{
    // fmax passes over a NaN depth: such a probe keeps the smallest disc.
    return static_cast<float>(std::fmax(depth / extent + 4.5, 1.5)) * pixel_factor;
}

double formation_extent(const std::vector<Probe>& probes)
{
    // Starting at 1 keeps the divisions by the extent defined for an empty or all-zero formation.
    double extent = 1.0;
    for (const auto& probe : probes)
        for (const double value : {probe.x, probe.y, probe.z})
            if (std::isfinite(value))
                extent = std::fmax(extent, std::fabs(value));
    return extent;
}

ScannerProjection make_projection(const ViewBounds& bounds, const ViewCamera& camera, const std::vector<Probe>& probes)
{
    ScannerProjection projection;
    projection.yaw = camera.yaw;
    projection.pitch = camera.pitch;
    projection.zoom = camera.zoom;
    projection.centre_x = bounds.x + bounds.width / 2;
    projection.centre_y = bounds.y + bounds.height / 2;
    projection.extent = formation_extent(probes);
    // At zoom 1 a point one extent from the origin lands at most 160 of the 200 reference pixels
    // between centre and nearer edge.
    projection.scale = 160.0 / projection.extent * camera.zoom;
    projection.pixel_factor = (bounds.width > bounds.height ? bounds.height : bounds.width) / 400.0f;
    return projection;
}

double grid_step(double extent)
{
    const double third = extent / 3.0;
    // Extent 1000 gives a third of 333.3 and a power of 100, so 500 is the first multiple to reach
    // it; extent 2000 (666.7) passes 500 and falls through to 1000.
    const double power = std::pow(10.0, std::floor(std::log10(std::fmax(third, 1.0))));
    for (const double multiple : {1.0, 2.0, 2.5, 5.0})
        if (multiple * power >= third)
            return multiple * power;
    return 10.0 * power;
}

std::array<double, 3> ring_radii(double step)
{
    return {step, step + step, 3.0 * step};
}

std::optional<std::size_t> pick_probe(const ScannerProjection& projection, const std::vector<Probe>& probes, float x,
                                      float y)
{
    std::optional<std::size_t> best;
    double best_depth = 0;
    for (std::size_t index = 0; index < probes.size(); ++index) {
        const auto point = projection.project(probes[index]);
        const float dx = point.x - x;
        const float dy = point.y - y;
        const float reach = projection.marker_radius(point.depth) + 5.0f;
        // Negated so that a NaN distance skips the probe.
        if (!(reach * reach >= dx * dx + dy * dy))
            continue;
        // A total order, so a NaN depth cannot make the choice depend on the order of comparison; equal depths go
        // to the later probe.
        if (!best || std::is_gteq(std::strong_order(point.depth, best_depth))) {
            best = index;
            best_depth = point.depth;
        }
    }
    return best;
}

} // namespace corvel::formation_editor
