#pragma once

#include "formation_editor/formation.hpp"

#include <optional>

namespace corvel::formation_editor {

// The camera the editor opens with, and the one Reset view and a double click on empty space go back to.
inline constexpr ViewCamera HOME_CAMERA{};

// The view chips, in their order: Top, Front, Side.
enum class ViewPreset { Top = 0, Front = 1, Side = 2 };

// The preset's yaw and pitch with `zoom` kept.
ViewCamera preset_camera(ViewPreset preset, double zoom);

// The preset the camera shows exactly (no tolerance), none after an orbit or with a NaN zoom.
std::optional<ViewPreset> current_view_preset(const ViewCamera& camera);

// One step of a camera animation from `start` to `target` at eased fraction t: yaw the shorter way round, pitch and
// zoom linearly. At t = 1 it lands on the target itself (yaw too, when the target lay within half a turn), so the
// preset just chosen shows as current despite rounding.
ViewCamera camera_at(const ViewCamera& start, const ViewCamera& target, double t);

// The eased fraction of animation step k of CAMERA_STEPS.
double camera_ease(int step);

inline constexpr int CAMERA_STEPS = 14;
inline constexpr int CAMERA_STEP_MS = 16;

// A camera after an orbit drag by (dx, dy) pixels: 100 px turn it by 1 radian; the pitch stops at ±π/2.
ViewCamera orbited(ViewCamera camera, float dx, float dy);

// A camera after a wheel turn of `delta` pixels (positive zooms in), kept within 0.2 to 4.
ViewCamera zoomed(ViewCamera camera, double delta);

} // namespace corvel::formation_editor
