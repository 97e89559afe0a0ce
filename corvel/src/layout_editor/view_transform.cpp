/*
 * Maps screen coordinates to the canvas. The scale is the fitting scale times the zoom, and the
 * origin is the centred position plus the pan, so a zero pan means centred.
 */
#include "layout_editor/view_transform.hpp"

#include <algorithm>
#include <cmath>

namespace corvel::layout_editor {

float fit_scale(const CanvasBounds& bounds, const ScreenSize& screen)
{
    // At least 1, so an empty screen size cannot cause a division by zero.
    const float sw = static_cast<float>(std::max<std::int64_t>(screen.width, 1));
    const float sh = static_cast<float>(std::max<std::int64_t>(screen.height, 1));
    // A 1024 by 664 canvas and a 1920 by 1080 screen give min(960 / 1920, 600 / 1080) = 0.5.
    return std::min(std::max(bounds.width - 64.0f, 1.0f) / sw, std::max(bounds.height - 64.0f, 1.0f) / sh);
}

PointF ViewTransform::to_canvas(double x, double y) const
{
    return {static_cast<float>(x * scale + origin.x), static_cast<float>(y * scale + origin.y)};
}

namespace {

PointF centred_origin(const CanvasBounds& bounds, const ScreenSize& screen, float scale, PointF pan)
{
    return {(bounds.width - static_cast<float>(screen.width) * scale) / 2.0f + pan.x,
            (bounds.height - static_cast<float>(screen.height) * scale) / 2.0f + pan.y};
}

} // namespace

ViewTransform view_transform(const CanvasBounds& bounds, const ScreenSize& screen, float zoom, PointF pan)
{
    const float scale = fit_scale(bounds, screen) * zoom;
    return {scale, centred_origin(bounds, screen, scale, pan)};
}

View zoom_about(const CanvasBounds& bounds, const ScreenSize& screen, View view, float factor, PointF at)
{
    const PointF p{at.x - bounds.x, at.y - bounds.y};
    const float fit = fit_scale(bounds, screen);
    const float s0 = fit * view.zoom;
    const PointF o0 = centred_origin(bounds, screen, s0, view.pan);
    // The screen point under `at`, found by inverting the old transform.
    const PointF c{(p.x - o0.x) / s0, (p.y - o0.y) / s0};
    const float z1 = std::min(MAX_ZOOM, std::max(MIN_ZOOM, view.zoom * factor));
    if (z1 == view.zoom)
        return view; // at the limit: the formula below would only add rounding noise to the pan
    const float s1 = fit * z1;
    const PointF centred = centred_origin(bounds, screen, s1, {});
    // Solves for the pan that puts `c` back under `p`. With the sizes above, doubling zoom 1 at
    // p.x 272 gives c.x 480 and pan 272 - 480 + 448 = 240.
    return {z1, {p.x - c.x * s1 - centred.x, p.y - c.y * s1 - centred.y}};
}

float wheel_zoom_factor(float pixels)
{
    // Being exponential, equal movements up and down cancel out: 100 px gives about 1.49, -100 px
    // about 0.67.
    return std::exp(pixels * 0.004f);
}

} // namespace corvel::layout_editor
