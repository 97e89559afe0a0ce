/*
 * Maps an axis to its letter and to the matching coordinate of a probe, for reading or for writing
 * in place.
 */
#include "formation_editor/formation.hpp"

namespace corvel::formation_editor {

std::string_view axis_letter(Axis axis)
{
    switch (axis) {
    case Axis::X:
        return "X";
    case Axis::Y:
        return "Y";
    case Axis::Z:
        return "Z";
    }
    // Reached only by a value outside the three axes.
    return "X";
}

double coordinate(const Probe& probe, Axis axis)
{
    return axis == Axis::X ? probe.x : axis == Axis::Y ? probe.y : probe.z;
}

double& coordinate(Probe& probe, Axis axis)
{
    return axis == Axis::X ? probe.x : axis == Axis::Y ? probe.y : probe.z;
}

} // namespace corvel::formation_editor
