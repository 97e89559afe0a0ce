#pragma once

#include "formation_editor/formation.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace corvel::formation_editor {

// A point of the formation as the 3-D view shows it: where it lands on the canvas and how near it is to the viewer
// (a larger depth is nearer).
struct ProjectedPoint {
    float x = 0;
    float y = 0;
    double depth = 0;
};

// The camera looking at one formation on one canvas, shared by the painter and the picker so that a probe is
// picked where it was drawn. Built afresh for every paint and every pointer event.
struct ScannerProjection {
    double yaw = 0;
    double pitch = 0;
    double zoom = 1;
    float centre_x = 0;
    float centre_y = 0;
    // Pixels per km before the pixel factor: 160 / extent × zoom.
    double scale = 0;
    // The largest absolute coordinate of the probes in km, at least 1.
    double extent = 1;
    // The canvas's shorter side / 400: sizes are given for a 400 px canvas.
    float pixel_factor = 0;

    // (x, y, z) in km, x West, y Up, z North.
    ProjectedPoint project(double x, double y, double z) const;
    ProjectedPoint project(const Probe& probe) const { return project(probe.x, probe.y, probe.z); }
    // The radius of a probe's disc at `depth`, in pixels.
    float marker_radius(double depth) const;
};

// The largest absolute x, y or z of the probes, at least 1 km; a coordinate that is not finite is passed over.
double formation_extent(const std::vector<Probe>& probes);

ScannerProjection make_projection(const ViewBounds& bounds, const ViewCamera& camera, const std::vector<Probe>& probes);

// The spacing of the grid's rings for an extent: the first of 1, 2, 2.5 and 5 times a power of ten that reaches a
// third of the extent (1 km at least), else ten times that power.
double grid_step(double extent);

// The radii of the grid's three rings.
std::array<double, 3> ring_radii(double step);

// The probe under the pointer at (x, y): of the probes within their disc's radius plus 5 px the nearest to the
// viewer, the later one on a tie (it is drawn on top); none when no probe is that close.
std::optional<std::size_t> pick_probe(const ScannerProjection& projection, const std::vector<Probe>& probes, float x,
                                      float y);

} // namespace corvel::formation_editor
