#include <corvel_core/copy/copy.hpp>

#include "copy/copy_targets.hpp"
#include "support/ordered_pool.hpp"

#include <corvel_core/support/clock.hpp>
#include <corvel_core/settings/file_io.hpp>
#include <corvel_core/settings/settings_writer.hpp>
#include <corvel_core/support/platform.hpp>

#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace corvel_core {
namespace {

// A target as read ahead of its write: which file it is, when that is certain, and what it held.
struct PreparedTarget {
    WrittenFiles::Key file;
    Result<PreviousContent> previous;
};

Result<std::uint64_t> copy_to_all(std::string_view source, std::span<const std::string> targets)
{
    const auto source_path = platform::exact_path_from_text(source);
    std::error_code error;
    if (!source_path || !std::filesystem::exists(std::filesystem::status(*source_path, error)) || error)
        return std::unexpected(std::string("Source file not found"));
    const TimePoint started = clock_now();
    // Read once: every target gets the same bytes, and a source that cannot be read writes no target.
    const auto bytes = read_file_bytes(*source_path);
    if (!bytes)
        return 0;

    std::vector<std::filesystem::path> paths;
    for (const std::string& target : targets) {
        if (same_path_text(target, source))
            continue;
        // A target that names no file is skipped.
        if (auto path = platform::exact_path_from_text(target))
            paths.push_back(std::move(*path));
    }

    // What each target holds (what a failed write puts back) is read on the pool; the writes and stamps happen
    // here, one target after another in list order, so a write that cannot be undone stops the run before any later
    // target. A target this run may already have written (listed again, under any spelling) is read afresh first.
    std::uint64_t written = 0;
    std::optional<std::string> failure;
    WrittenFiles written_files;
    prepare_in_parallel_commit_in_order<PreparedTarget>(
        paths.size(), pool_size_for(paths.size()),
        [&](std::size_t index) {
            return PreparedTarget{single_file_key(paths[index]), read_previous_content(paths[index])};
        },
        [&](std::size_t index, PreparedTarget prepared) {
            const std::filesystem::path& target = paths[index];
            if (written_files.may_have_written(prepared.file))
                prepared.previous = read_previous_content(target);
            if (!prepared.previous)
                return true;
            written_files.add(prepared.file);
            if (auto copied = write_settings_file(target, *bytes, *prepared.previous); !copied) {
                // A target left as it was is only skipped; one that could not be put back must be told.
                if (copied.error().restored)
                    return true;
                failure = copied.error().message();
                return false;
            }
            stamp_last_write_time(target, started);
            ++written;
            return true;
        });
    if (failure)
        return std::unexpected(*failure);
    return written;
}

} // namespace

Result<std::uint64_t> copy_settings_file(std::string_view source, std::span<const std::string> targets)
{
    try {
        return copy_to_all(source, targets);
    }
    catch (const std::exception& error) {
        // Out of memory, as a rule; the targets before were written whole and no later one is touched.
        return std::unexpected(std::string(error.what()));
    }
}

} // namespace corvel_core
