/*
 * Converts between stored formations and the JSON group a share carries, by passing through a
 * temporary settings tree that write_formations fills and read_formations reads back.
 */
#include <corvel_core/share/share_probes.hpp>

#include <corvel_core/copy/copy_groups.hpp>
#include <corvel_core/share/share.hpp>

namespace corvel_core {
namespace {

constexpr std::string_view formations_key = "bytes:probescanning.customFormations";

} // namespace

Result<Json> formations_to_share_group(const std::vector<StoredFormation>& formations)
{
    Json tree = Json::object();
    if (auto written = write_formations(tree, formations); !written)
        return std::unexpected(std::move(written.error()));
    Json group = Json::object();
    // The section name is looked up in the tree just written, so this follows whichever name
    // write_formations used.
    group[formations_key] = std::move(tree[root_ui_section_key(tree)][formations_key]);
    return group;
}

std::vector<StoredFormation> formations_from_share_group(const Json& group)
{
    Json tree = Json::object();
    tree[std::string(new_ui_section_key)] = group;
    return read_formations(tree);
}

} // namespace corvel_core
