/*
 * Answers icon queries by scanning two static tables in order; the results are views into the
 * tables' text.
 */
#include "app_assets/app_assets.hpp"

#include "app_assets/icon_tables.hpp"

#include <algorithm>

namespace corvel::app_assets {
namespace {

std::optional<std::string_view> find_in(std::span<const IconAsset> table, std::string_view path)
{
    for (const auto& icon : table)
        if (icon.path == path)
            return icon.svg;
    return std::nullopt;
}

} // namespace

std::vector<std::string_view> list(std::string_view prefix)
{
    std::vector<std::string_view> paths;
    for (const auto table : {KIT_ICONS, OWN_ICONS})
        for (const auto& icon : table)
            if (icon.path.starts_with(prefix))
                paths.push_back(icon.path);
    // unique drops only neighbouring repeats, so sorting must come first: b, a, b becomes a, b, b,
    // then a, b.
    std::ranges::sort(paths);
    const auto repeated = std::ranges::unique(paths);
    paths.erase(repeated.begin(), repeated.end());
    return paths;
}

std::optional<std::string_view> load(std::string_view path)
{
    // Searched first, so an own icon hides a kit icon with the same path.
    if (const auto own = find_in(OWN_ICONS, path))
        return own;
    return find_in(KIT_ICONS, path);
}

} // namespace corvel::app_assets
