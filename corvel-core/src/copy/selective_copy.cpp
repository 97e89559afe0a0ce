#include <corvel_core/copy/selective_copy.hpp>

#include "copy/copy_targets.hpp"
#include "copy/merged_stream.hpp"
#include "copy/target_run.hpp"
#include "support/worker_pool.hpp"

#include <corvel_core/copy/copy_groups.hpp>
#include <corvel_core/settings/backups.hpp>
#include <corvel_core/settings/document.hpp>
#include <corvel_core/settings/settings_writer.hpp>
#include <corvel_core/support/clock.hpp>
#include <corvel_core/support/file_io.hpp>
#include <corvel_core/support/lock_waits.hpp>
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

std::optional<std::string> merged_bytes(const CopySource& source, const std::vector<std::uint8_t>& target_bytes,
                                        std::string& reason)
{
    const auto decoded = keelcodec::decode(text_of(target_bytes));
    if (!decoded) {
        reason = "Failed to decode settings file: " + decoded.error().message();
        return std::nullopt;
    }
    auto merged = source.merged_with(*decoded);
    if (!merged) {
        if (merged.error() == CopySource::Refusal::root_not_dict)
            reason = settings_errors::unexpected_structure;
        return std::nullopt;
    }
    return std::move(*merged);
}

TargetOutcome skipped(std::string reason)
{
    return TargetOutcome{false, std::move(reason)};
}

// How often a target that the game saved between its read and its write is read and merged anew before it is
// given up: a file saved that often within one copy is in use.
constexpr int merge_attempts = 3;

// Reads, merges, backs up, writes and stamps one target; when the game saved it in between, reads and merges it
// again, so that its save is never overwritten with a merge of what it replaced. Whether it was written, and if not
// why (a target removed meanwhile is not created again); an error only when a failed write could not be undone.
Result<TargetOutcome> copy_onto(const CopySource& source, TargetRun& run, std::size_t index,
                                const std::filesystem::path& path, bool auto_backup)
{
    std::string reason;
    for (int attempt = 0; attempt < merge_attempts; ++attempt) {
        auto read = read_settings_file(path);
        if (!read)
            return skipped("Failed to read file: " + read.error());
        std::optional<std::string> merged;
        run_on_tree_worker([&] { merged = merged_bytes(source, read->bytes, reason); });
        if (!merged)
            return skipped(std::move(reason));
        if (!run.may_write(index))
            return skipped({});
        // A target that cannot be written is skipped: a backup of it would only stand for a change never made.
        if (const auto writable = can_write_in_place(path); !writable)
            return skipped("Failed to open file for writing: " + writable.error());
        const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(merged->data()), merged->size());
        auto written = run.write(
            index, path, bytes, PreviousContent{std::move(read->bytes), read->stamp},
            backup_before_write(path, backup_reasons::selective_copy, auto_backup, "Failed to back up file: "));
        if (!written)
            return std::unexpected(written.error());
        if (written->outcome != TargetRun::Outcome::changed)
            return TargetOutcome{written->outcome == TargetRun::Outcome::written, std::move(written->reason)};
        reason = std::move(written->reason);
    }
    return skipped(std::move(reason));
}

Result<CopyReport> copy_all(std::string_view source, std::span<const std::string> targets,
                            std::span<const std::string> keep_group_ids, bool auto_backup, const Progress& progress)
{
    const auto source_path = platform::exact_path_from_text(source);
    if (!source_path)
        return std::unexpected("Failed to read file: " + source_path.error());
    const auto source_bytes = read_settings_file(*source_path);
    if (!source_bytes)
        return std::unexpected("Failed to read file: " + source_bytes.error());
    auto decoded = keelcodec::decode(text_of(source_bytes->bytes));
    if (!decoded)
        return std::unexpected("Failed to decode settings file: " + decoded.error().message());
    const TimePoint started = clock_now();
    // Decoded and encoded section by section once, then only read: every worker merges its targets with it.
    const CopySource copy_source(std::move(decoded->value), known_groups(keep_group_ids));

    auto planned = copy_paths(source, targets);
    const auto& paths = planned.paths;

    // Each target is read, merged, backed up, written and stamped in one go, side by side on the pool when the
    // targets are distinct files.
    ProgressCount count(progress, paths.size());
    count.start();
    // However many targets another process holds, the copy waits for their locks only so long in all.
    const OperationLockWait lock_wait;
    const auto outcomes = copy_to_targets(paths, started, [&](TargetRun& run, std::size_t index) {
        auto copied = copy_onto(copy_source, run, index, paths[index], auto_backup);
        count.step();
        return copied;
    });
    if (!outcomes)
        return std::unexpected(outcomes.error());
    return copy_report(std::move(planned), *outcomes, targets);
}

} // namespace

Result<CopyReport> selective_copy(std::string_view source, std::span<const std::string> targets,
                                  std::span<const std::string> keep_group_ids, bool auto_backup,
                                  const Progress& progress)
{
    try {
        return copy_all(source, targets, keep_group_ids, auto_backup, progress);
    }
    catch (const std::exception& error) {
        // Out of memory, as a rule; the targets before were written whole and every later one is as it was.
        return std::unexpected(std::string(error.what()));
    }
}

} // namespace corvel_core
