#include "share_fixtures.hpp"

#include <stdexcept>

namespace corvel_core::testing {

using corvel_core::Json;
using corvel_core::StoredFormation;

StoredFormation formation(std::string name, std::initializer_list<std::array<double, 4>> probes, std::int64_t id)
{
    StoredFormation result{std::move(name), {}, id};
    for (const auto& [x, y, z, range] : probes)
        result.probes.push_back({x, y, z, range});
    return result;
}

Json with_formations(Json root, const std::vector<StoredFormation>& formations)
{
    if (auto written = corvel_core::write_formations(root, formations); !written)
        throw std::runtime_error("cannot write test formations: " + written.error());
    return root;
}

corvel_core::SharePack pack_of(corvel_core::SettingsKind kind,
                               std::initializer_list<std::pair<std::string, Json>> groups)
{
    corvel_core::SharePack pack = corvel_core::SharePack::create(kind, std::nullopt);
    for (const auto& [id, group] : groups)
        pack.groups[id] = group;
    return pack;
}

std::vector<std::string> formation_names(const std::vector<StoredFormation>& formations)
{
    std::vector<std::string> names;
    for (const StoredFormation& formation : formations)
        names.push_back(formation.name);
    return names;
}

} // namespace corvel_core::testing
