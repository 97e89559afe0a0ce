#include "copy/target_run.hpp"

#include "copy/copy_targets.hpp"

#include <corvel_core/support/platform_files.hpp>

#include <algorithm>
#include <unordered_set>

namespace corvel_core {

std::size_t writers_for(std::span<const std::filesystem::path> targets)
{
    std::unordered_set<std::filesystem::path::string_type> files;
    for (const std::filesystem::path& target : targets) {
        const auto file = single_file_key(target);
        if (!file || !files.insert(*file).second)
            return 0;
    }
    return pool_size_for(targets.size());
}

Result<TargetRun::Written> TargetRun::write(std::size_t index, const std::filesystem::path& path,
                                            std::span<const std::uint8_t> bytes, PreviousContent previous)
{
    if (!may_write(index))
        return Written{Outcome::skipped, "an earlier target could not be put back"};
    std::optional<TimePoint> previous_time;
    if (previous.bytes)
        if (auto time = platform::last_write_time(path))
            previous_time = *time;
    if (auto written = write_settings_file(path, bytes, previous); !written) {
        if (written.error().changed)
            return Written{Outcome::changed, written.error().message()};
        // A target left as it was is only skipped; one that could not be put back must be told, and stops the run.
        if (written.error().restored)
            return Written{Outcome::skipped, written.error().message()};
        std::size_t failed = failed_at_.load();
        while (index < failed && !failed_at_.compare_exchange_weak(failed, index)) {
        }
        return std::unexpected(written.error().message());
    }
    stamp_last_write_time(path, stamp_);
    // A file this run created is never undone: only a run one target after another creates files, and it stops
    // before any later target.
    if (previous.bytes) {
        const std::lock_guard lock(mutex_);
        unsettled_.emplace(index, Undo{path, std::move(*previous.bytes), previous_time});
    }
    return Written{Outcome::written, {}};
}

std::uint64_t written_count(std::span<const TargetOutcome> outcomes)
{
    return static_cast<std::uint64_t>(
        std::ranges::count_if(outcomes, [](const TargetOutcome& outcome) { return outcome.written; }));
}

void TargetRun::settle(std::size_t index)
{
    const std::lock_guard lock(mutex_);
    unsettled_.erase(unsettled_.begin(), unsettled_.upper_bound(index));
}

void TargetRun::undo_unsettled()
{
    const std::lock_guard lock(mutex_);
    for (const auto& [index, undo] : unsettled_) {
        // The run already reports its failure; a target that cannot be put back cannot be helped further.
        const auto current = read_previous_content(undo.path);
        if (!current || !current->bytes || !write_settings_file(undo.path, undo.previous, *current))
            continue;
        if (undo.previous_time)
            (void)platform::set_last_write_time(undo.path, *undo.previous_time);
    }
    unsettled_.clear();
}

} // namespace corvel_core
