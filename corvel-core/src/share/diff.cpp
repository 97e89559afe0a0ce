/*
 * Compares the groups of a share pack with a settings file, or only summarises them when no file
 * is given. diff_share_groups decodes the file once, then calls next_share_group_diff with the
 * same row counter until it gets an empty optional, so the groups come out in the order of
 * COPY_GROUPS, not of the pack. For the comparison, group_diff counts the "probes" row by a trial
 * merge and the other rows by flattening both sides into maps from key to value. The first error
 * ends the run, and the diffs gathered before it are dropped.
 */
#include <corvel_core/share/diff.hpp>

#include <corvel_core/copy/copy_groups.hpp>
#include <corvel_core/sections/formations.hpp>
#include <corvel_core/share/share_build.hpp>

#include "share/diff_content.hpp"
#include "share/diff_equality.hpp"
#include "share/share_formation_merge.hpp"
#include "support/json_members.hpp"

#include <keelcodec/json.hpp>

#include <algorithm>
#include <set>

namespace corvel_core {
namespace {

// As the import merges them: a formation repeated within the pack is added once and then counts as a duplicate, one
// beyond the coordinate bound is left out.
ChangeCounts formation_counts(const Json& group, const Json& file_tree)
{
    // A merge only adds formations to those of the file, so the two counts after `added` are fixed
    // at zero.
    const auto merge = share_detail::merge_formations(read_formations(file_tree), formations_from_share_group(group));
    return {merge.added, 0, 0, merge.duplicates, merge.beyond_bound};
}

// Only the sections the pack brings are compared: the import replaces those and leaves the others alone.
Json sections_the_pack_brings(Json current, const Json& group)
{
    std::set<std::string_view> brought;
    // Names are compared by their key text on both sides, so a difference in the raw keys alone
    // does not make a section look missing.
    for (auto entry = group.begin(); entry != group.end(); ++entry)
        brought.insert(key_text(entry.key()));
    Json kept = Json::object();
    for (auto section = current.begin(); section != current.end(); ++section)
        if (brought.contains(key_text(section.key())))
            append_new_member(kept, section.key(), std::move(section.value()));
    return kept;
}

// With a pack of {a: 1, b: 2} and a file of {b: 3, c: 4}, `a` counts as added, `b` as changed and
// `c` as removed.
Result<ChangeCounts> setting_counts(const CopyGroup& row, const Json& group, const Json& file_tree)
{
    auto current = extract_share_group(row, file_tree);
    if (!current)
        return std::unexpected(std::move(current.error()));
    // Without this, a pack with section A alone would report the file's entries in section B as
    // removed. Rows in the UI section are compared whole, so there each held entry the pack lacks
    // counts as removed.
    if (!row.in_ui_section)
        *current = sections_the_pack_brings(std::move(*current), group);
    const auto incoming = flatten_setting_entries(group, row.in_ui_section);
    const auto held = flatten_setting_entries(*current, row.in_ui_section);
    ChangeCounts counts;
    for (const auto& [key, value] : incoming) {
        const auto found = held.find(key);
        if (found == held.end())
            ++counts.added;
        else if (diff_detail::same_setting_value(value, found->second))
            ++counts.duplicates;
        else
            ++counts.changed;
    }
    counts.removed = static_cast<std::uint64_t>(
        std::ranges::count_if(held, [&](const auto& entry) { return !incoming.contains(entry.first); }));
    return counts;
}

Result<ShareGroupDiff> group_diff(const CopyGroup& row, const Json& group, const Json* file_tree)
{
    // Against a file the preview is the import's: it names only what the import can bring.
    ShareGroupDiff diff{std::string(row.id), std::nullopt, row.id == "probes",
                        diff_detail::share_group_content(row, group, file_tree != nullptr)};
    if (file_tree == nullptr)
        return diff;
    if (diff.merge) {
        diff.counts = formation_counts(group, *file_tree);
        return diff;
    }
    auto counts = setting_counts(row, group, *file_tree);
    if (!counts)
        return std::unexpected(std::move(counts.error()));
    diff.counts = *counts;
    return diff;
}

} // namespace

// Outside the UI section, member "size" of section "windows" becomes "windows/size", and a section
// that is no dict keeps its own name. An empty section gives no entries, so against a file with
// three entries in it the diff shows three removed. When two keys give the same text, the later
// one wins.
std::map<std::string, Json> flatten_setting_entries(const Json& entries, bool in_ui_section)
{
    std::map<std::string, Json> settings;
    if (!keelcodec::is_dict_form(entries))
        return settings;
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        const Json& value = entry.value();
        const std::string_view name = key_text(entry.key());
        if (!in_ui_section && keelcodec::is_dict_form(value)) {
            for (auto inner = value.begin(); inner != value.end(); ++inner)
                settings.insert_or_assign(std::string(name) + "/" + std::string(key_text(inner.key())),
                                          diff_detail::unwrap_setting(inner.value()));
        }
        else {
            settings.insert_or_assign(std::string(name), diff_detail::unwrap_setting(value));
        }
    }
    return settings;
}

Result<std::optional<ShareGroupDiff>> next_share_group_diff(const SharePack& pack, const Json* file_tree,
                                                            std::size_t& next_row)
{
    // Rows the pack has no group for are passed over; a group whose id matches no row is never
    // reported.
    for (; next_row < COPY_GROUPS.size(); ++next_row) {
        const CopyGroup& row = COPY_GROUPS[next_row];
        const auto group = pack.groups.find(std::string(row.id));
        if (group == pack.groups.end())
            continue;
        // Moved on before the work, so that the next call starts at the following row whether this
        // one succeeds or fails.
        ++next_row;
        auto diff = group_diff(row, group->second, file_tree);
        if (!diff)
            return std::unexpected(std::move(diff.error()));
        return std::optional<ShareGroupDiff>(std::move(*diff));
    }
    return std::optional<ShareGroupDiff>();
}

Result<std::vector<ShareGroupDiff>> diff_share_groups(const SharePack& pack,
                                                      const std::optional<std::filesystem::path>& path)
{
    std::optional<SettingsDocument> document;
    if (path) {
        auto decoded = decode_settings_file(*path);
        if (!decoded)
            return std::unexpected(std::move(decoded.error()));
        if (!keelcodec::is_dict_form(decoded->root))
            return std::unexpected(std::string(settings_errors::unexpected_structure));
        document = std::move(*decoded);
    }
    // Points into `document`, which has to stay in place until the loop below is done.
    const Json* file_tree = document ? &document->root : nullptr;
    std::vector<ShareGroupDiff> diffs;
    std::size_t next_row = 0;
    while (true) {
        auto diff = next_share_group_diff(pack, file_tree, next_row);
        if (!diff)
            return std::unexpected(std::move(diff.error()));
        auto& next = *diff;
        if (!next)
            return diffs;
        diffs.push_back(std::move(*next));
    }
}

} // namespace corvel_core
