#pragma once

#include "formation_editor/formation.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The fixed tables behind the inspector's choosers: scan ranges, move directions and the section ids.
namespace corvel::formation_editor {

// The scan ranges the range menus offer, AU, ascending.
inline constexpr std::array<double, 8> PROBE_RANGES_AU{0.25, 0.5, 1, 2, 4, 8, 16, 32};

// The eight standard ranges, plus `current` in its sorted place when it is none of them (exact comparison, total
// order, so even a NaN has a place).
std::vector<double> offered_ranges(double current);

// One chip of the Move tool's direction strip.
struct MoveDirection {
    std::string_view label;
    double sign;
    Axis axis;
};

// Plus letter before minus letter, in the order of AXIS_OPTIONS.
inline constexpr std::array<MoveDirection, 6> MOVE_DIRECTIONS{{
    {"N", 1.0, Axis::Z},
    {"S", -1.0, Axis::Z},
    {"W", 1.0, Axis::X},
    {"E", -1.0, Axis::X},
    {"U", 1.0, Axis::Y},
    {"D", -1.0, Axis::Y},
}};

// The chip of the first direction with this sign and axis; chip 0 when none matches.
int move_direction_chip(double sign, Axis axis);

// The chip (row of AXIS_OPTIONS) that stands for `axis`: Z is 0, X 1, Y 2.
int axis_chip(Axis axis);

// The inspector's collapsible sections, in their order.
enum class InspectorSection : std::uint8_t { Formation = 0, Probes = 1, Transform = 2, Pattern = 3, Balance = 4 };

} // namespace corvel::formation_editor
