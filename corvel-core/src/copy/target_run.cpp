#include "copy/target_run.hpp"

#include "copy/copy_targets.hpp"

#include <corvel_core/support/platform.hpp>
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
                                            std::span<const std::uint8_t> bytes, PreviousContent previous,
                                            const BeforeWrite& before_write)
{
    if (!may_write(index))
        return Written{Outcome::skipped, "an earlier target could not be put back"};
    std::optional<TimePoint> previous_time;
    if (previous.bytes)
        if (auto time = platform::last_write_time(path))
            previous_time = *time;
    if (auto written = write_settings_file(path, bytes, previous, before_write); !written) {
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

CopyPaths copy_paths(std::string_view source, std::span<const std::string> targets)
{
    CopyPaths planned;
    planned.not_written.resize(targets.size());
    for (std::size_t index = 0; index < targets.size(); ++index) {
        if (same_path_text(targets[index], source))
            continue;
        if (auto path = platform::exact_path_from_text(targets[index])) {
            planned.paths.push_back(std::move(*path));
            planned.target_of_path.push_back(index);
        }
        else {
            planned.not_written[index] = "Failed to read file: " + path.error();
        }
    }
    return planned;
}

CopyReport copy_report(CopyPaths planned, std::span<const TargetOutcome> outcomes, std::span<const std::string> targets)
{
    CopyReport report;
    for (std::size_t index = 0; index < outcomes.size(); ++index) {
        if (outcomes[index].written)
            ++report.written;
        else
            planned.not_written[planned.target_of_path[index]] = outcomes[index].reason;
    }
    for (std::size_t index = 0; index < targets.size(); ++index)
        if (auto& reason = planned.not_written[index])
            report.skipped.push_back({targets[index], std::move(*reason)});
    return report;
}

void TargetRun::settle(std::size_t index)
{
    const std::lock_guard lock(mutex_);
    unsettled_.erase(unsettled_.begin(), unsettled_.upper_bound(index));
}

void TargetRun::undo_unsettled()
{
    const std::lock_guard lock(mutex_);
    // Over the values alone: clang-tidy 16's optional check crashes on a structured binding of the map's pairs.
    for (const auto& entry : unsettled_) {
        const Undo& undo = entry.second;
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
