#include "share/share_formation_merge.hpp"

#include <algorithm>
#include <limits>

namespace corvel_core::share_detail {
namespace {

bool same_probe(const Probe& a, const Probe& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.range == b.range;
}

bool same_formation(const StoredFormation& a, const StoredFormation& b)
{
    return a.name == b.name && std::ranges::equal(a.probes, b.probes, same_probe);
}

// The id for the next added formation: one past the greatest id in the list, or 0 for an empty list. When the
// greatest id is already the largest 64-bit one, the smallest id not in use, so no two formations share a key.
std::int64_t next_formation_id(const std::vector<StoredFormation>& formations)
{
    if (formations.empty())
        return 0;
    const std::int64_t greatest = std::ranges::max(formations, {}, &StoredFormation::id).id;
    if (greatest < std::numeric_limits<std::int64_t>::max())
        return greatest + 1;
    std::int64_t candidate = 0;
    while (std::ranges::any_of(formations, [&](const StoredFormation& held) { return held.id == candidate; }))
        ++candidate;
    return candidate;
}

} // namespace

FormationMerge merge_formations(std::vector<StoredFormation> current, const std::vector<StoredFormation>& incoming)
{
    FormationMerge merge;
    merge.formations = std::move(current);
    for (const StoredFormation& formation : incoming) {
        if (!within_coordinate_bound(formation)) {
            ++merge.beyond_bound;
            continue;
        }
        const bool known = std::ranges::any_of(
            merge.formations, [&](const StoredFormation& held) { return same_formation(held, formation); });
        if (known) {
            ++merge.duplicates;
            continue;
        }
        StoredFormation added = formation;
        added.id = next_formation_id(merge.formations);
        merge.formations.push_back(std::move(added));
        ++merge.added;
    }
    return merge;
}

} // namespace corvel_core::share_detail
