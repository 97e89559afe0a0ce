#include <corvel_core/copy/selective_copy.hpp>

#include "copy/copy_targets.hpp"
#include "copy/merged_stream.hpp"

#include <corvel_core/copy/copy_groups.hpp>
#include <corvel_core/settings/backups.hpp>
#include <corvel_core/settings/file_io.hpp>
#include <corvel_core/settings/settings_writer.hpp>
#include <corvel_core/support/clock.hpp>
#include <corvel_core/support/platform.hpp>

#include <keelcodec/reader.hpp>

#include <exception>
#include <filesystem>
#include <optional>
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

std::string_view text_of(const std::vector<std::uint8_t>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Whether the target was written; an error only when a failed write could not be undone. The target is read once:
// those bytes are both what is decoded and what a failed write puts back.
Result<bool> copy_onto_target(const CopySource& source, const std::filesystem::path& target, bool auto_backup)
{
    auto read = read_file_bytes(target);
    if (!read)
        return false;
    const std::optional<std::vector<std::uint8_t>> previous(std::move(*read));
    const auto decoded = keelcodec::decode(text_of(*previous));
    if (!decoded)
        return false;
    const auto merged = source.merged_with(*decoded);
    if (!merged)
        return false;
    if (auto_backup && !make_backup(target, backup_reasons::selective_copy))
        return false;
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(merged->data()), merged->size());
    if (auto written = write_settings_file(target, bytes, previous); !written) {
        // A target left as it was is only skipped; one that could not be put back must be told.
        if (written.error().restored)
            return false;
        return std::unexpected(written.error().message());
    }
    return true;
}

Result<std::uint64_t> copy_all(std::string_view source, std::span<const std::string> targets,
                               std::span<const std::string> keep_group_ids, bool auto_backup)
{
    const auto source_bytes = read_file_bytes(platform::path_from_text(source));
    if (!source_bytes)
        return std::unexpected("Failed to read file: " + source_bytes.error());
    auto decoded = keelcodec::decode(text_of(*source_bytes));
    if (!decoded)
        return std::unexpected("Failed to decode settings file: " + decoded.error().message());
    const TimePoint started = clock_now();
    // Decoded and encoded section by section once; every target only adds what its kept groups take from it.
    const CopySource copy_source(std::move(decoded->value), known_groups(keep_group_ids));

    std::uint64_t written = 0;
    for (const std::string& target : targets) {
        if (same_path_text(target, source))
            continue;
        const std::filesystem::path target_path = platform::path_from_text(target);
        const auto copied = copy_onto_target(copy_source, target_path, auto_backup);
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
