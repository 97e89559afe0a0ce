/*
 * Pure camera arithmetic: each function takes camera values and returns new ones, with no state
 * kept between calls. An animation feeds camera_ease's fraction to camera_at.
 */
#include "formation_editor/view_camera.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvel::formation_editor {
namespace {

constexpr double PI = std::numbers::pi;
constexpr double HALF_PI = std::numbers::pi / 2;

} // namespace

ViewCamera preset_camera(ViewPreset preset, double zoom)
{
    switch (preset) {
    case ViewPreset::Top:
        return {PI, HALF_PI, zoom};
    case ViewPreset::Front:
        return {PI, 0.0, zoom};
    case ViewPreset::Side:
        break;
    }
    return {HALF_PI, 0.0, zoom};
}

std::optional<ViewPreset> current_view_preset(const ViewCamera& camera)
{
    // The zoom is not compared below, so a NaN has to be turned away here.
    if (std::isnan(camera.zoom))
        return std::nullopt;
    for (const auto preset : {ViewPreset::Top, ViewPreset::Front, ViewPreset::Side}) {
        const auto shown = preset_camera(preset, camera.zoom);
        if (camera.yaw == shown.yaw && camera.pitch == shown.pitch)
            return preset;
    }
    return std::nullopt;
}

ViewCamera camera_at(const ViewCamera& start, const ViewCamera& target, double t)
{
    const double difference = target.yaw - start.yaw;
    // fmod leaves less than a full turn, with the sign of the difference; the branches fold it to
    // half a turn at most. From 0 to 1.5π it becomes -0.5π.
    double turn = std::fmod(difference, 2 * PI);
    if (turn > PI)
        turn -= 2 * PI;
    else if (turn < -PI)
        turn += 2 * PI;
    if (t == 1.0)
        return {difference >= -PI && difference <= PI ? target.yaw : start.yaw + turn, target.pitch, target.zoom};
    return {start.yaw + turn * t, start.pitch + (target.pitch - start.pitch) * t,
            start.zoom + (target.zoom - start.zoom) * t};
}

double camera_ease(int step)
{
    // Cubic ease-out, fast at first: step 7 of 14 leaves a rest of 0.5 and gives 0.875; step 14
    // gives exactly 1, which camera_at tests for.
    const double rest = 1.0 - static_cast<double>(step) / CAMERA_STEPS;
    return 1.0 - rest * rest * rest;
}

ViewCamera orbited(ViewCamera camera, float dx, float dy)
{
    camera.yaw += static_cast<double>(dx) * 0.01;
    camera.pitch = std::clamp(camera.pitch + static_cast<double>(dy) * 0.01, -HALF_PI, HALF_PI);
    return camera;
}

ViewCamera zoomed(ViewCamera camera, double delta)
{
    // The exponential makes equal turns in opposite directions cancel out, as long as neither
    // limit is hit.
    camera.zoom = std::clamp(camera.zoom * std::exp(delta * 0.004), 0.2, 4.0);
    return camera;
}

} // namespace corvel::formation_editor
