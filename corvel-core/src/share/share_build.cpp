/*
 * Gathers chosen settings groups into a SharePack, taken from a settings file on disk, from a pack
 * already in memory or from a plain list of formations. The file route goes id by id: each id is
 * resolved to its row, the row's entries are copied out of the decoded root, and a group with
 * nothing in it is left out. Whatever the source, a pack that would hold no group is returned as
 * an error.
 */
#include <corvel_core/share/share_build.hpp>

#include <corvel_core/settings/document.hpp>

#include "share/chosen_ids.hpp"
#include "support/json_members.hpp"

#include <keelcodec/json.hpp>

#include <algorithm>

namespace corvel_core {
namespace {

// The entries a group chooses from: the ui section's for a ui group (none when it is missing or not an object),
// the root's own for a top-level group.
const Json* source_entries(const CopyGroup& row, const Json& root)
{
    if (!keelcodec::is_dict_form(root))
        return nullptr;
    if (!row.in_ui_section)
        return &root;
    const auto ui = root.find(root_ui_section_key(root));
    return ui != root.end() && keelcodec::is_dict_form(*ui) ? &*ui : nullptr;
}

} // namespace

Result<Json> extract_share_group(const CopyGroup& row, const Json& root)
{
    // Formations are read and filtered as typed values, not copied key by key, so invalid ones
    // stay out of the pack and key ownership plays no part.
    if (row.id == "probes") {
        auto formations = retain_valid_formations(read_formations(root));
        // A file without formations holds nothing of this group, like any other group with no entry.
        if (formations.empty())
            return Json::object();
        return formations_to_share_group(formations);
    }
    Json group = Json::object();
    // A null source leaves the group empty, which build_settings_share takes as nothing to share,
    // not as a failure.
    if (const Json* entries = source_entries(row, root))
        for (auto entry = entries->begin(); entry != entries->end(); ++entry)
            if (group_owns_key(row, entry.key()))
                append_new_member(group, entry.key(), entry.value());
    return group;
}

Result<SharePack> build_settings_share(const std::filesystem::path& path, SettingsKind kind,
                                       std::span<const std::string> ids, const std::optional<std::string>& note)
{
    const auto document = decode_settings_file(path);
    if (!document)
        return std::unexpected(document.error());
    if (!keelcodec::is_dict_form(document->root))
        return std::unexpected(std::string(settings_errors::unexpected_structure));
    SharePack pack = SharePack::create(kind, note);
    for (const std::string& id : ids) {
        // An id with no row for this kind fails the whole build, while a known id whose group
        // turns out empty is passed over below.
        const CopyGroup* row = shareable_group(id, kind);
        if (row == nullptr)
            return std::unexpected("\"" + id + "\" can't be shared from this file");
        auto group = extract_share_group(*row, document->root);
        if (!group)
            return std::unexpected(std::move(group.error()));
        if (!group->empty())
            pack.groups[std::string(row->id)] = std::move(*group);
    }
    if (pack.groups.empty())
        return std::unexpected(std::string("None of the selected settings exist in this file yet"));
    return pack;
}

std::map<std::string, Json> pick_selected_entries(const std::map<std::string, Json>& groups,
                                                  std::span<const std::string> ids)
{
    std::map<std::string, Json> picked;
    // The loop runs over the pack's groups, so an id the pack lacks is ignored and a repeated id
    // changes nothing.
    for (const auto& [id, group] : groups)
        if (share_detail::is_chosen(ids, id))
            picked.emplace(id, group);
    return picked;
}

Result<SharePack> select_share_groups(const SharePack& pack, std::span<const std::string> ids,
                                      const std::optional<std::string>& note)
{
    // Of the source pack's header only the kind is handed on; an absent `note` does not fall back
    // to the note in `pack`.
    SharePack selected = SharePack::create(pack.kind, note);
    selected.groups = pick_selected_entries(pack.groups, ids);
    if (selected.groups.empty())
        return std::unexpected(std::string("Nothing selected to share"));
    return selected;
}

Result<SharePack> build_formation_share(const std::vector<StoredFormation>& formations,
                                        const std::optional<std::string>& note)
{
    std::vector<StoredFormation> valid = retain_valid_formations(formations);
    if (valid.empty())
        return std::unexpected(std::string("No valid formations to share"));
    SharePack pack = SharePack::create(SettingsKind::User, note);
    auto group = formations_to_share_group(valid);
    if (!group)
        return std::unexpected(std::move(group.error()));
    pack.groups.emplace("probes", std::move(*group));
    return pack;
}

} // namespace corvel_core
