#include <corvel_core/copy/selective_copy.hpp>

#include "copy/copy_targets.hpp"
#include "copy/kept_groups.hpp"

#include <corvel_core/settings/backups.hpp>
#include <corvel_core/support/clock.hpp>
#include <corvel_core/copy/copy_groups.hpp>
#include <corvel_core/settings/document.hpp>
#include <corvel_core/settings/settings_writer.hpp>
#include <corvel_core/support/platform.hpp>

#include <exception>
#include <filesystem>
#include <vector>

namespace corvel_core {
namespace {

std::vector<const CopyGroup*> known_groups(std::span<const std::string> ids)
{
    std::vector<const CopyGroup*> groups;
    for (const std::string& id : ids)
        if (const CopyGroup* group = copy_group(id))
            groups.push_back(group);
    return groups;
}

// Whether the target was written; an error only when a failed write could not be undone.
// `source_root` is lent to the merged tree while the target's bytes are made, and is whole again on return.
Result<bool> copy_onto_target(Json& source_root, const std::filesystem::path& target,
                              std::span<const CopyGroup* const> groups, bool auto_backup)
{
    auto file = decode_for_rewrite(target);
    if (!file || !source_root.is_object() || !file->document.root.is_object())
        return false;
    const auto bytes = [&] {
        const MergedTree merged(source_root, file->document.root, groups);
        return encode_settings_file(merged.root(), file->document.checksum);
    }();
    if (!bytes)
        return false;
    if (auto_backup && !make_backup(target, backup_reasons::selective_copy))
        return false;
    if (auto written = write_settings_file(target, *bytes, file->bytes); !written) {
        if (written.error().restored)
            return false;
        return std::unexpected(written.error().message());
    }
    return true;
}

Result<std::uint64_t> copy_all(std::string_view source, std::span<const std::string> targets,
                               std::span<const std::string> keep_group_ids, bool auto_backup)
{
    auto source_document = decode_settings_file(platform::path_from_text(source));
    if (!source_document)
        return std::unexpected(source_document.error());
    const TimePoint started = clock_now();
    const std::vector<const CopyGroup*> groups = known_groups(keep_group_ids);

    std::uint64_t written = 0;
    for (const std::string& target : targets) {
        if (same_path_text(target, source))
            continue;
        const std::filesystem::path target_path = platform::path_from_text(target);
        const auto copied = copy_onto_target(source_document->root, target_path, groups, auto_backup);
        if (!copied)
            return std::unexpected(copied.error());
        if (*copied) {
            stamp_last_write_time(target_path, started);
            ++written;
        }
    }
    return written;
}

} // namespace

Result<std::uint64_t> selective_copy(std::string_view source, std::span<const std::string> targets,
                                     std::span<const std::string> keep_group_ids, bool auto_backup)
{
    try {
        return copy_all(source, targets, keep_group_ids, auto_backup);
    }
    catch (const std::exception& error) {
        // Out of memory, as a rule; the targets before were written whole and no later one is touched.
        return std::unexpected(std::string(error.what()));
    }
}

} // namespace corvel_core
