#include <corvel_core/copy/selective_copy.hpp>

#include "copy/copy_targets.hpp"
#include "copy/merged_stream.hpp"
#include "support/ordered_pool.hpp"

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

// A target made ready off the committing thread: which file it is, when that is certain, the bytes it held when
// read, and what is to be written over them (absent when the target is skipped). Nothing is written while preparing.
struct PreparedTarget {
    std::filesystem::path path;
    WrittenFiles::Key file;
    std::optional<std::vector<std::uint8_t>> read;
    std::optional<std::string> merged;
};

std::optional<std::string> merged_bytes(const CopySource& source, const std::vector<std::uint8_t>& target_bytes)
{
    const auto decoded = keelcodec::decode(text_of(target_bytes));
    if (!decoded)
        return std::nullopt;
    return source.merged_with(*decoded);
}

PreparedTarget prepare_target(const CopySource& source, std::filesystem::path path)
{
    PreparedTarget prepared{std::move(path), std::nullopt, std::nullopt, std::nullopt};
    prepared.file = single_file_key(prepared.path);
    if (auto read = read_file_bytes(prepared.path)) {
        prepared.merged = merged_bytes(source, *read);
        prepared.read = std::move(*read);
    }
    return prepared;
}

// Whether the target was written; an error only when a failed write could not be undone. The bytes read ahead are
// what a failed write puts back; when an earlier write of this run may have changed them (the same file listed
// again), the target is read again and merged anew from what it holds now.
Result<bool> commit_target(const CopySource& source, PreparedTarget prepared, bool auto_backup,
                           WrittenFiles& written_files)
{
    if (written_files.may_have_written(prepared.file)) {
        auto current = read_file_bytes(prepared.path);
        if (!current)
            return false;
        if (prepared.read != *current) {
            prepared.merged = merged_bytes(source, *current);
            prepared.read = std::move(*current);
        }
    }
    if (!prepared.read || !prepared.merged)
        return false;
    if (auto_backup && !make_backup(prepared.path, backup_reasons::selective_copy))
        return false;
    written_files.add(prepared.file);
    const std::string& merged = *prepared.merged;
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(merged.data()), merged.size());
    if (auto written = write_settings_file(prepared.path, bytes, PreviousContent(std::move(*prepared.read)));
        !written) {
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
    const auto source_path = platform::exact_path_from_text(source);
    if (!source_path)
        return std::unexpected("Failed to read file: " + source_path.error());
    const auto source_bytes = read_file_bytes(*source_path);
    if (!source_bytes)
        return std::unexpected("Failed to read file: " + source_bytes.error());
    auto decoded = keelcodec::decode(text_of(*source_bytes));
    if (!decoded)
        return std::unexpected("Failed to decode settings file: " + decoded.error().message());
    const TimePoint started = clock_now();
    // Decoded and encoded section by section once, then only read: every worker merges its targets with it.
    const CopySource copy_source(std::move(decoded->value), known_groups(keep_group_ids));

    std::vector<std::filesystem::path> paths;
    // A target that names no file is skipped, as one that cannot be read.
    for (const std::string& target : targets)
        if (!same_path_text(target, source))
            if (auto path = platform::exact_path_from_text(target))
                paths.push_back(std::move(*path));

    // Targets are read, decoded, merged and encoded on the pool; backups, writes and stamps happen here, one target
    // after another in list order, so a write that cannot be undone stops the run before any later target.
    std::uint64_t written = 0;
    std::optional<std::string> failure;
    WrittenFiles written_files;
    prepare_in_parallel_commit_in_order<PreparedTarget>(
        paths.size(), pool_size_for(paths.size()),
        [&](std::size_t index) { return prepare_target(copy_source, paths[index]); },
        [&](std::size_t, PreparedTarget prepared) {
            const std::filesystem::path path = prepared.path;
            const auto copied = commit_target(copy_source, std::move(prepared), auto_backup, written_files);
            if (!copied) {
                failure = copied.error();
                return false;
            }
            if (*copied) {
                stamp_last_write_time(path, started);
                ++written;
            }
            return true;
        });
    if (failure)
        return std::unexpected(*failure);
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
