/*
 * Imports the chosen groups of a pack into an existing settings file. The file is decoded, its
 * tree is edited in memory group by group, and the result is encoded and written only after every
 * group has succeeded, so an earlier error leaves the settings on disk unchanged. Formations are
 * added next to the ones already there, whereas other groups go through a placement plan that
 * says, member by member, whether to keep the file's own or take the pack's.
 */
#include <corvel_core/share/share_import.hpp>

#include <corvel_core/copy/copy_groups.hpp>
#include <corvel_core/sections/formations.hpp>
#include <corvel_core/settings/backups.hpp>
#include <corvel_core/settings/document.hpp>
#include <corvel_core/settings/settings_writer.hpp>
#include <corvel_core/share/share_probes.hpp>

#include "copy/group_replace.hpp"
#include "share/chosen_ids.hpp"
#include "share/share_formation_merge.hpp"
#include "support/fail.hpp"
#include "support/json_members.hpp"

#include <keelcodec/json.hpp>

#include <algorithm>
#include <span>
#include <system_error>
#include <utility>

namespace corvel_core {
namespace {

// Gives a (timestamp, value) entry the import's timestamp; any other value stays as it is.
void restamp(Json& value, const std::string& timestamp)
{
    if (!value.is_object())
        return;
    // The shape looked for is {"tuple": ["long:123", value]}: exactly two elements, the first a
    // string starting with "long:". Only that first element is replaced.
    const auto tuple = value.find("tuple");
    if (tuple == value.end() || !tuple->is_array() || tuple->size() != 2)
        return;
    Json& stamp = (*tuple)[0];
    if (stamp.is_string() && stamp.get_ref<const std::string&>().size() >= 5 &&
        stamp.get_ref<const std::string&>().starts_with("long:"))
        stamp = timestamp;
}

// The value as it goes into the file: a ui entry restamped; a whole section with each of its entries restamped.
Json import_value(const CopyGroup& row, const Json& value, const std::string& timestamp)
{
    Json copy = value;
    // Restamping goes one level deep. A top-level section in dictionary form has its direct
    // children restamped; ui entries, and sections in another form, are treated as a single entry.
    if (!row.in_ui_section && keelcodec::is_dict_form(copy)) {
        for (auto& entry : copy)
            restamp(entry, timestamp);
    }
    else {
        restamp(copy, timestamp);
    }
    return copy;
}

Result<void> apply_formations(Json& root, const Json& group, AppliedShare& applied)
{
    // The merge works on the file's full list, so existing formations are written back along with
    // the added ones. Only the count of those beyond the bound is reported to the caller.
    auto merge = share_detail::merge_formations(read_formations(root), formations_from_share_group(group));
    applied.beyond_bound += merge.beyond_bound;
    return write_formations(root, merge.formations);
}

using Members = std::span<const std::pair<const std::string, Json>>;

// The members of a pack's group; none when it is not an object.
Members members_of(const Json& group)
{
    if (!keelcodec::is_dict_form(group))
        return {};
    // The result is a view into `group`, valid only while that object lives and its members stay
    // unchanged.
    return group.get_ref<const Json::object_t&>();
}

// `object` rebuilt as `plan` places its own members and the incoming ones, imported.
void rebuild_object(Json& object, std::span<const PlacedMember> plan, const CopyGroup& row, Members incoming,
                    const std::string& timestamp)
{
    // Going through the underlying container makes [] take a position, which is what the plan's
    // indexes are, instead of a key.
    auto& own = static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>());
    Json placed = Json::object();
    placed.get_ref<Json::object_t&>().reserve(plan.size());
    for (const PlacedMember& member : plan) {
        if (member.incoming) {
            const auto& [key, value] = incoming[member.index];
            append_new_member(placed, key, import_value(row, value, timestamp));
        }
        else {
            // The file's own values are moved out, so a plan must name each own index at most
            // once; a second use would read a moved-from value. Incoming values are copied because
            // the pack is const.
            auto& [key, value] = own[member.index];
            append_new_member(placed, key, std::move(value));
        }
    }
    object = std::move(placed);
}

void apply_ui_group(const CopyGroup& row, Json& root, const Json& group, const std::string& timestamp)
{
    // A missing section is created as null by [], then replaced with an empty object by the check
    // below. An existing section in any other form is replaced the same way.
    Json& ui = root[root_ui_section_key(root)];
    if (!keelcodec::is_dict_form(ui))
        ui = Json::object();
    // Every entry of the pack's group is written, whether the group owns its key or not.
    const auto plan = replace_ui_entries(member_keys(ui), member_keys(group), row);
    rebuild_object(ui, plan, row, members_of(group), timestamp);
}

void apply_top_level_group(const CopyGroup& row, Json& root, const Json& group, const std::string& timestamp)
{
    const Members incoming = members_of(group);
    for (std::size_t index = 0; index < incoming.size(); ++index) {
        const std::string_view key = incoming[index].first;
        // The plan is made anew for each section because the previous rebuild may have shifted the
        // positions in `root`. Each rebuild receives a span of one member, so the incoming index
        // in its plan has to be 0.
        const auto plan = replace_sections(member_keys(root), key_text(key), key, SectionDrop::AllInOrder);
        rebuild_object(root, plan, row, incoming.subspan(index, 1), timestamp);
    }
}

Result<void> apply_group(const CopyGroup& row, Json& root, const Json& group, const std::string& timestamp,
                         AppliedShare& applied)
{
    if (row.id == "probes")
        return apply_formations(root, group, applied);
    if (!keelcodec::is_dict_form(root))
        return fail(settings_errors::unexpected_structure);
    if (row.in_ui_section)
        apply_ui_group(row, root, group, timestamp);
    else
        apply_top_level_group(row, root, group, timestamp);
    return {};
}

} // namespace

Result<AppliedShare> apply_share(const SharePack& pack, const std::filesystem::path& path, SettingsKind kind,
                                 std::span<const std::string> ids, bool auto_backup)
{
    // A pack of the other kind is refused before the file is looked at.
    if (pack.kind != kind)
        return fail(pack.kind == SettingsKind::User ? "This share is for an account, not a character"
                                                    : "This share is for a character, not an account");
    std::error_code error;
    // A failed existence check is reported just like a missing file.
    if (!std::filesystem::exists(path, error) || error)
        return fail(settings_errors::file_missing);
    auto file = decode_for_rewrite(path);
    if (!file)
        return std::unexpected(std::move(file.error()));
    SettingsDocument& document = file->document;
    // Taken once before the loop, so all entries restamped by one import carry the same time.
    const std::string timestamp = entry_timestamp();
    AppliedShare applied;
    for (const auto& [id, group] : pack.groups) {
        const CopyGroup* row = shareable_group(id, kind);
        // Ids missing from the pack, and groups with no row for this kind, are passed over without
        // an error; the order of `ids` has no effect.
        if (!share_detail::is_chosen(ids, id) || row == nullptr)
            continue;
        if (auto done = apply_group(*row, document.root, group, timestamp, applied); !done)
            return std::unexpected(std::move(done.error()));
    }
    const auto bytes = encode_settings_file(document.root, document.checksum);
    if (!bytes)
        return std::unexpected(bytes.error());
    // The backup call is an argument, so it runs before write_settings_file does, and after
    // encoding has succeeded: a tree that can't be encoded leads to neither a backup nor a write.
    if (auto written = write_settings_file(path, *bytes, file->previous,
                                           backup_before_write(path, backup_reasons::share_import, auto_backup));
        !written)
        return std::unexpected(written.error().message());
    return applied;
}

} // namespace corvel_core
