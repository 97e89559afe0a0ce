#pragma once

#include "layout_editor/window_rules.hpp"

namespace corvel::layout_editor {

// All view arithmetic is in 32-bit floats, in window pixels.
struct PointF {
    float x = 0;
    float y = 0;

    bool operator==(const PointF&) const = default;
};

// The canvas's rectangle in the editor's coordinates.
struct CanvasBounds {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    bool operator==(const CanvasBounds&) const = default;
};

inline constexpr float MIN_ZOOM = 0.5f;
inline constexpr float MAX_ZOOM = 8.0f;

// The scale that fits the screen into the canvas with 32 px to spare on each side of the tighter axis.
float fit_scale(const CanvasBounds& bounds, const ScreenSize& screen);

// Where the screen is drawn: canvas pixels per screen pixel and the screen's top-left corner inside the canvas.
struct ViewTransform {
    float scale = 1;
    PointF origin;

    PointF to_canvas(double x, double y) const;
};

ViewTransform view_transform(const CanvasBounds& bounds, const ScreenSize& screen, float zoom, PointF pan);

struct View {
    float zoom = 1;
    PointF pan;

    bool operator==(const View&) const = default;
};

// The view zoomed by `factor` (kept within 0.5 to 8) about the window point `at`, which keeps the screen point
// under it in place.
View zoom_about(const CanvasBounds& bounds, const ScreenSize& screen, View view, float factor, PointF at);

// The zoom factor of a vertical wheel movement of `pixels` (positive zooms in).
float wheel_zoom_factor(float pixels);

} // namespace corvel::layout_editor
