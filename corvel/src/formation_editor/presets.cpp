/*
 * Makes the built-in probe sets as fresh vectors of eight probes, all with the same range. The
 * first three list their positions outright, in pairs of opposite points; the six directional ones
 * share one helper and differ only in axis and sign. Every set has its mean position at the
 * origin, so is_off_centre is false for it.
 */
#include "formation_editor/presets.hpp"

#include "i18n/i18n.hpp"

#include <string>
#include <utility>

namespace corvel::formation_editor {
namespace {

constexpr double PRESET_RANGE_AU = 32.0;

std::vector<Probe> at_32_au(std::initializer_list<std::array<double, 3>> positions)
{
    std::vector<Probe> probes;
    for (const auto& [x, y, z] : positions)
        probes.push_back({x, y, z, PRESET_RANGE_AU});
    return probes;
}

// Probes 1 to 7 every 200 km along `axis` in the direction of `sign`, and probe 8 as their counterweight at
// 5600 km the other way, so the eight balance at the origin.
std::vector<Probe> directional(Axis axis, double sign)
{
    std::vector<Probe> probes(MAX_PROBES, Probe{0, 0, 0, PRESET_RANGE_AU});
    for (std::size_t i = 0; i < 7; ++i)
        coordinate(probes[i], axis) = sign * 200.0 * static_cast<double>(i + 1);
    // The seven others add up to 200 × (1 + 2 + … + 7) = 200 × 28 = 5600 km, so this probe brings
    // the sum on the axis to 0; changing the step or the count means changing this number too.
    coordinate(probes[7], axis) = -sign * 5600.0;
    return probes;
}

} // namespace

std::vector<Probe> preset_blank()
{
    return at_32_au(
        {{250, 0, 0}, {-250, 0, 0}, {0, 0, 250}, {0, 0, -250}, {0, 250, 0}, {0, -250, 0}, {0, 500, 0}, {0, -500, 0}});
}

// The layout of preset_blank at twice the distance: 250 becomes 500 and the outer pair's 500
// becomes 1000.
std::vector<Probe> preset_pinpoint()
{
    return at_32_au(
        {{500, 0, 0}, {-500, 0, 0}, {0, 0, 500}, {0, 0, -500}, {0, 500, 0}, {0, -500, 0}, {0, 1000, 0}, {0, -1000, 0}});
}

std::vector<Probe> preset_drifter()
{
    return at_32_au({{11000, 3400, 0},
                     {-11000, -3400, 0},
                     {250, 0, 0},
                     {-250, 0, 0},
                     {0, 0, 250},
                     {0, 0, -250},
                     {0, 250, 0},
                     {0, -250, 0}});
}

std::vector<Probe> preset_north()
{
    return directional(Axis::Z, 1);
}
std::vector<Probe> preset_south()
{
    return directional(Axis::Z, -1);
}
std::vector<Probe> preset_west()
{
    return directional(Axis::X, 1);
}
std::vector<Probe> preset_east()
{
    return directional(Axis::X, -1);
}
std::vector<Probe> preset_up()
{
    return directional(Axis::Y, 1);
}
std::vector<Probe> preset_down()
{
    return directional(Axis::Y, -1);
}

QString preset_label(const FormationPreset& preset)
{
    return translate("formationEditor.presets." + std::string(preset.id));
}

} // namespace corvel::formation_editor
