#pragma once

#include "formation_editor/formation.hpp"

#include <QString>

#include <cstddef>
#include <memory>
#include <optional>

class QPainter;

namespace corvel::formation_editor {

// What one frame of the 3-D view shows, copied from the editor at every paint.
struct ScannerPaintInput {
    std::optional<std::size_t> selected_probe;
    std::optional<std::size_t> hovered_probe;
    // The selected formation; none when the list is empty.
    std::optional<Formation> formation;
    // The translated "launch center".
    QString launch_caption;
    // Where the painter leaves the canvas rectangle for the pointer handlers.
    std::shared_ptr<ViewBounds> bounds;
    ViewCamera camera;
    // How far the overlays (the view chips above, the hint below) reach into the canvas from its top and bottom
    // edges, in the painter's pixels: the axis letters are kept clear of them.
    float top_overlay = 0;
    float bottom_overlay = 0;
};

// Paints the formation the way a probe scanner shows it onto `bounds` (coordinates of `painter`, the ones the
// pointer events carry): the grid of rings and spokes with distance labels, the lettered axes, the origin cross,
// the launch centre when it lies off the origin, and the probes from the farthest to the nearest, the selected and
// the hovered one ringed and labelled on the side of it the view has room on. It first stores `bounds` in
// `input.bounds`. The background is the caller's.
void paint_scanner(QPainter& painter, const ViewBounds& bounds, const ScannerPaintInput& input);

} // namespace corvel::formation_editor
