#pragma once

#include <corvel_core/sections/catalog.hpp>
#include <corvel_core/sections/name_pattern.hpp>

#include <QString>

#include <array>
#include <expected>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace corvel::drone_groups {

// The wizard's steps, in order.
enum class DroneGroupsStep : std::uint8_t { Groups = 0, Naming = 1, Review = 2 };

// The drone categories in section order, with the word their title keys are built from.
struct CategoryInfo {
    corvel_core::DroneCategory category;
    std::string_view word;
};
inline constexpr std::array<CategoryInfo, 8> CATEGORIES{{{corvel_core::DroneCategory::Light, "light"},
                                                         {corvel_core::DroneCategory::Medium, "medium"},
                                                         {corvel_core::DroneCategory::Heavy, "heavy"},
                                                         {corvel_core::DroneCategory::Sentry, "sentry"},
                                                         {corvel_core::DroneCategory::Special, "special"},
                                                         {corvel_core::DroneCategory::Ewar, "ewar"},
                                                         {corvel_core::DroneCategory::Logistics, "logistics"},
                                                         {corvel_core::DroneCategory::Industry, "industry"}}};

// One ready naming style.
struct NamingStyle {
    std::string_view key;
    std::string_view pattern;
};
inline constexpr std::array<NamingStyle, 3> NAMING_STYLES{{{"detailed", corvel_core::DEFAULT_NAME_PATTERN},
                                                           {"compact", "{name}[ {damage}][ {dps}][ {effect}]"},
                                                           {"plain", "{name}"}}};

// The tokens a pattern may use, in the order the naming step lists them.
inline constexpr std::array<std::string_view, 6> PATTERN_TOKENS{"name", "damage", "dps", "speed", "range", "effect"};

// The families whose names the naming step shows as samples.
inline constexpr std::array<std::string_view, 3> PREVIEW_PRESET_IDS{"hobgoblin", "garde", "light-ecm"};

using Presets = std::vector<corvel_core::DroneGroupPreset>;

// The height of the step body for a window `viewport_height` px high.
int body_height(int viewport_height);

// The presets of one category, in catalog order.
std::vector<const corvel_core::DroneGroupPreset*> presets_of(const Presets& presets,
                                                             corvel_core::DroneCategory category);

// 3 when a family name of the category is longer than 18 bytes, else 4.
int column_count(const std::vector<const corvel_core::DroneGroupPreset*>& presets);

// How many of the presets are in `selected`.
std::size_t ticked_count(const std::vector<const corvel_core::DroneGroupPreset*>& presets,
                         const std::set<std::string>& selected);

// The presets whose groups the file has and the save would no longer hold, in catalog order.
std::vector<const corvel_core::DroneGroupPreset*>
removed_presets(const Presets& presets, const std::set<std::string>& existing, const std::set<std::string>& selected);

// The sample presets of the naming step, in catalog order.
std::vector<const corvel_core::DroneGroupPreset*> sample_presets(const Presets& presets);

// The style whose pattern the (trimmed) pattern is; none for a custom pattern.
const NamingStyle* active_style(std::string_view pattern);

// The naming step's status line: the samples named by a valid pattern, joined by "   ·   ", or the message of the
// pattern's fault (translated).
QString pattern_status(const Presets& presets, std::string_view pattern,
                       const std::expected<void, corvel_core::PatternError>& validation);

// The detail line of a tile: the damage type when the family has one, else its effect, else nothing.
QString tile_detail(const corvel_core::DroneGroupPreset& preset);

} // namespace corvel::drone_groups
