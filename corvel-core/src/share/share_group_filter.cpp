#include "share/share_group_filter.hpp"

#include <corvel_core/copy/copy_groups.hpp>
#include <corvel_core/share/share_probes.hpp>

#include <keelcodec/json.hpp>

namespace corvel_core::share_detail {
namespace {

// The group when every key belongs to the row and the whole rebuilds into a settings value; else why the pack is
// refused.
Result<Json> checked_group(const CopyGroup& row, Json group)
{
    for (const auto& [key, value] : group.items())
        if (!group_owns_key(row, key))
            return std::unexpected("Share file is damaged: \"" + std::string(key_text(key)) + "\" doesn't belong to " +
                                   std::string(row.id));
    if (auto rebuilt = keelcodec::from_json(group); !rebuilt)
        return std::unexpected("Share file is damaged: " + rebuilt.error().message());
    return group;
}

// The "probes" group rebuilt from its valid formations; anything else it held is dropped.
Result<Json> rebuilt_formation_group(const Json& group)
{
    return formations_to_share_group(retain_valid_formations(formations_from_share_group(group)));
}

} // namespace

Result<SharePack> keep_importable_groups(SharePack pack)
{
    std::map<std::string, Json> kept;
    for (auto& [id, group] : pack.groups) {
        const CopyGroup* row = shareable_group(id, pack.kind);
        if (row == nullptr)
            continue;
        auto checked = row->id == "probes" ? rebuilt_formation_group(group) : checked_group(*row, std::move(group));
        if (!checked)
            return std::unexpected(std::move(checked.error()));
        // The rebuilt "probes" group always holds its one member, so an empty one of the pack is kept.
        if (!checked->empty())
            kept.emplace(id, std::move(*checked));
    }
    if (kept.empty())
        return std::unexpected(std::string("This share contains nothing this version of Corvel can import"));
    pack.groups = std::move(kept);
    return pack;
}

} // namespace corvel_core::share_detail
