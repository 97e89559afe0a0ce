#pragma once

#include "formation_editor/formation.hpp"

#include <QString>

#include <array>
#include <string_view>
#include <vector>

namespace corvel::formation_editor {

// A built-in formation: its id (the key "formationEditor.presets.<id>"), the eight probes it makes (km, 32 AU each)
// and its menu icon.
struct FormationPreset {
    std::string_view id;
    std::vector<Probe> (*generator)();
    std::string_view icon;
};

std::vector<Probe> preset_blank();
std::vector<Probe> preset_pinpoint();
std::vector<Probe> preset_drifter();
std::vector<Probe> preset_north();
std::vector<Probe> preset_south();
std::vector<Probe> preset_west();
std::vector<Probe> preset_east();
std::vector<Probe> preset_up();
std::vector<Probe> preset_down();

// The presets menu's top level, then its "Directional" submenu.
inline constexpr std::array<FormationPreset, 3> FORMATION_PRESETS{{
    {"blank", &preset_blank, "icons/grid-2x2.svg"},
    {"pinpoint", &preset_pinpoint, "icons/crosshair.svg"},
    {"drifter", &preset_drifter, "icons/skull.svg"},
}};
inline constexpr std::array<FormationPreset, 6> DIRECTIONAL_PRESETS{{
    {"north", &preset_north, "icons/arrow-up.svg"},
    {"south", &preset_south, "icons/arrow-down.svg"},
    {"west", &preset_west, "icons/arrow-left.svg"},
    {"east", &preset_east, "icons/arrow-right.svg"},
    {"up", &preset_up, "icons/chevrons-up.svg"},
    {"down", &preset_down, "icons/chevrons-down.svg"},
}};

// The preset's name in the current language.
QString preset_label(const FormationPreset& preset);

} // namespace corvel::formation_editor
