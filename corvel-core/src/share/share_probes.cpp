#include <corvel_core/share/share.hpp>
#include <corvel_core/share/share_probes.hpp>

namespace corvel_core {
namespace {

constexpr std::string_view formations_key = "bytes:probescanning.customFormations";
constexpr std::string_view new_ui_key = "bytes:ui";

} // namespace

Result<Json> formations_to_share_group(const std::vector<StoredFormation>& formations)
{
    Json tree = Json::object();
    if (auto written = write_formations(tree, formations); !written)
        return std::unexpected(std::move(written.error()));
    Json group = Json::object();
    group[formations_key] = std::move(tree[new_ui_key][formations_key]);
    return group;
}

std::vector<StoredFormation> formations_from_share_group(const Json& group)
{
    Json tree = Json::object();
    tree[new_ui_key] = group;
    return read_formations(tree);
}

} // namespace corvel_core
