#pragma once

#include <corvel_core/sections/formations.hpp>

#include <Qt>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corvel::formation_editor {

// A probe as the editor holds it: x (West +), y (Up +) and z (North +) in km, the scan range in AU. The defaulted
// equality is exact (a NaN equals nothing), as the dirty test and the undo history need.
using Probe = corvel_core::Probe;

// The most probes a formation holds in the game.
inline constexpr std::size_t MAX_PROBES = 8;

// One custom formation in editor units: the name exactly as typed (trimmed only when written) and its probes.
struct Formation {
    std::string name;
    std::vector<Probe> probes;
    // The probes in metres as the file or pack they were read from holds them, by place. A value still equal to its
    // reading is written back with these very bits: metres to km and back can miss them by one unit in the last
    // place (1001 m comes back as 1000.9999999999999).
    std::vector<Probe> read_metres{};

    // Names and probes only: where the values were read from is no edit.
    bool operator==(const Formation& other) const { return name == other.name && probes == other.probes; }
};

// One undo or redo step: all formations and the selected position at one moment.
struct FormationSnapshot {
    std::vector<Formation> formations;
    std::size_t selected = 0;

    bool operator==(const FormationSnapshot&) const = default;
};

// The 3-D view's camera: yaw and pitch in radians, zoom as a factor.
struct ViewCamera {
    double yaw = 0.6;
    double pitch = 0.4;
    double zoom = 1.0;

    bool operator==(const ViewCamera&) const = default;
};

enum class Axis : std::uint8_t { X = 0, Y = 1, Z = 2 };

// "X", "Y" or "Z".
std::string_view axis_letter(Axis axis);

// One row of the axis table: the letters of its plus and minus ends, its label key and the axis it stands for.
struct AxisOption {
    std::string_view plus;
    std::string_view minus;
    std::string_view label_key;
    Axis axis;
};

// The coordinate columns, axis chips and move directions all follow this order: N/S (z), W/E (x), U/D (y).
inline constexpr std::array<AxisOption, 3> AXIS_OPTIONS{{
    {"N", "S", "formationEditor.axisNS", Axis::Z},
    {"W", "E", "formationEditor.axisWE", Axis::X},
    {"U", "D", "formationEditor.axisUD", Axis::Y},
}};

// The probe's coordinate on `axis`.
double coordinate(const Probe& probe, Axis axis);
double& coordinate(Probe& probe, Axis axis);

enum class PatternKind : std::uint8_t { Pinpoint = 0, Ring = 1, Line = 2, Sphere = 3 };
enum class TransformTool : std::uint8_t { Scale = 0, Rotate = 1, Mirror = 2, Move = 3 };

// Scrubbing one coordinate with the pointer: which coordinate, its value when it began (km), the pointer's x then
// and the button whose release ends it.
struct ScrubDrag {
    std::size_t probe = 0;
    Axis axis = Axis::X;
    double start_value = 0;
    float start_x = 0;
    Qt::MouseButton button = Qt::LeftButton;
};

// The scrub in progress over a coordinate field, if any.
using FormationDrag = std::variant<std::monostate, ScrubDrag>;

// The 3-D canvas's rectangle as last painted, in pixels; all zero before the first paint.
struct ViewBounds {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    bool operator==(const ViewBounds&) const = default;
};

} // namespace corvel::formation_editor
