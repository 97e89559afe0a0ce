/*
 * Pure decisions behind the drone groups wizard: layout numbers, picks from the preset catalog and
 * the text of the naming step. The functions keep no state of their own. Those that pick presets
 * return pointers into the `presets` vector passed in, so the results hold only while that vector
 * lives and is not resized. `pattern_status` builds on `sample_presets`, and expects a validation
 * result that belongs to the same pattern.
 */
#include "drone_groups/drone_groups_rules.hpp"

#include "i18n/i18n.hpp"
#include "ui/plain_labels.hpp"

#include <QStringList>

#include <algorithm>
#include <ranges>

namespace corvel::drone_groups {
namespace {

// The longest family name that still fits four tiles to a row.
constexpr std::size_t four_column_name_bytes = 18;

} // namespace

int body_height(int viewport_height)
{
    // 900 px gives 600; below 580 px the body stays at 280, above 1020 px at 720.
    return std::clamp(viewport_height - 300, 280, 720);
}

std::vector<const corvel_core::DroneGroupPreset*> presets_of(const Presets& presets,
                                                             corvel_core::DroneCategory category)
{
    std::vector<const corvel_core::DroneGroupPreset*> found;
    for (const auto& preset : presets)
        if (preset.category == category)
            found.push_back(&preset);
    return found;
}

int column_count(const std::vector<const corvel_core::DroneGroupPreset*>& presets)
{
    // The limit is inclusive and counts UTF-8 bytes, not characters: 18 bytes keep four columns,
    // 19 give three. An empty list gives four.
    const bool long_name =
        std::ranges::any_of(presets, [](const auto* preset) { return preset->name.size() > four_column_name_bytes; });
    return long_name ? 3 : 4;
}

std::size_t ticked_count(const std::vector<const corvel_core::DroneGroupPreset*>& presets,
                         const std::set<std::string>& selected)
{
    return static_cast<std::size_t>(
        std::ranges::count_if(presets, [&](const auto* preset) { return selected.contains(preset->id); }));
}

std::vector<const corvel_core::DroneGroupPreset*>
removed_presets(const Presets& presets, const std::set<std::string>& existing, const std::set<std::string>& selected)
{
    // The walk goes over the catalog, so an id in `existing` that no preset carries is left out of
    // the result.
    std::vector<const corvel_core::DroneGroupPreset*> removed;
    for (const auto& preset : presets)
        if (existing.contains(preset.id) && !selected.contains(preset.id))
            removed.push_back(&preset);
    return removed;
}

std::vector<const corvel_core::DroneGroupPreset*> sample_presets(const Presets& presets)
{
    std::vector<const corvel_core::DroneGroupPreset*> samples;
    for (const auto& preset : presets)
        if (std::ranges::find(PREVIEW_PRESET_IDS, preset.id) != PREVIEW_PRESET_IDS.end())
            samples.push_back(&preset);
    return samples;
}

const NamingStyle* active_style(std::string_view pattern)
{
    // The comparison is exact: "{name}" finds the plain style, "{name} " finds none. The pointer
    // leads into `NAMING_STYLES` itself, so callers may compare addresses.
    const auto found = std::ranges::find(NAMING_STYLES, pattern, &NamingStyle::pattern);
    return found != NAMING_STYLES.end() ? &*found : nullptr;
}

QString pattern_status(const Presets& presets, std::string_view pattern,
                       const std::expected<void, corvel_core::PatternError>& validation)
{
    if (validation) {
        QStringList names;
        for (const auto* preset : sample_presets(presets))
            names.push_back(ui::from_utf8(corvel_core::render_drone_group_name(*preset, pattern)));
        return names.join(QStringLiteral("   \u00B7   "));
    }
    // Reading `error()` is valid only here, after the success branch has returned.
    const auto& fault = validation.error().value;
    if (std::holds_alternative<corvel_core::PatternError::MustStartWithName>(fault))
        return translate("droneGroups.patternStart");
    if (const auto* unknown = std::get_if<corvel_core::PatternError::UnknownToken>(&fault))
        return translate("droneGroups.patternToken", {{"token", ui::from_utf8(unknown->token)}});
    // Any fault other than the two tested above ends up with the brackets message.
    return translate("droneGroups.patternBrackets");
}

QString tile_detail(const corvel_core::DroneGroupPreset& preset)
{
    if (preset.stats.damage)
        return ui::from_utf8(*preset.stats.damage);
    if (preset.stats.effect)
        return ui::from_utf8(*preset.stats.effect);
    return {};
}

} // namespace corvel::drone_groups
