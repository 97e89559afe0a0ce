#pragma once

// One run of writes over many targets, side by side where that cannot change what the run leaves: every target ends
// as a run of one target after another would leave it, and after a write that cannot be undone every later target is
// as it was before the run.

#include "support/ordered_pool.hpp"

#include <corvel_core/copy/selective_copy.hpp>
#include <corvel_core/settings/settings_writer.hpp>
#include <corvel_core/support/clock.hpp>
#include <corvel_core/support/result.hpp>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvel_core {

// How many threads may prepare and write the targets side by side: none (one target after another, on the calling
// thread) unless every target is an existing file of one link that no other listing names, since two writes of one
// file must keep their order and each must start from what the one before left.
std::size_t writers_for(std::span<const std::filesystem::path> targets);

class TargetRun {
public:
    // Every target written is stamped with `stamp` as its last-write time.
    explicit TargetRun(TimePoint stamp) : stamp_(stamp) {}
    TargetRun(const TargetRun&) = delete;
    TargetRun& operator=(const TargetRun&) = delete;

    // Whether target `index` may still be touched: no earlier target's write failed beyond undoing.
    bool may_write(std::size_t index) const { return index < failed_at_.load(); }

    // How one write of a target went.
    enum class Outcome {
        written,
        skipped, // a failed write that was put back, or one no longer allowed
        changed, // the file is no longer the one read (the game saved or removed it meanwhile): untouched
    };

    struct Written {
        Outcome outcome;
        std::string reason; // skipped or changed: why the target was left as it was
    };

    // Writes `bytes` over target `index`, which held `previous` when read, and stamps it; from any thread, one call
    // at a time per target. `before_write` runs once the target's lock is held (write_settings_file). Error: a failed
    // write that could not be undone.
    Result<Written> write(std::size_t index, const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                          PreviousContent previous, const BeforeWrite& before_write = {});

    // Target `index` and every one before it are final: they no longer need to be undone.
    void settle(std::size_t index);

    // Once every thread of the run has ended after a write that could not be undone (or an error that stopped the
    // run): puts every target written but not settled back as it was, content and last-write time.
    void undo_unsettled();

private:
    struct Undo {
        std::filesystem::path path;
        std::vector<std::uint8_t> previous;
        std::optional<TimePoint> previous_time;
    };

    TimePoint stamp_;
    std::atomic<std::size_t> failed_at_{std::numeric_limits<std::size_t>::max()};
    std::mutex mutex_;
    std::map<std::size_t, Undo> unsettled_;
};

// How one target of a run ended: written, or left as it was for `reason` (the text of the step that failed).
struct TargetOutcome {
    bool written = false;
    std::string reason;
};

// Calls `copy_onto(run, index)` (which writes target `index` through `run`, and returns how that ended) for every
// target, side by side as writers_for allows, and takes the outcomes in list order. Every target's outcome, in list
// order, or the error of the first write that could not be undone, after which every later target is as it was.
template <class CopyOnto>
Result<std::vector<TargetOutcome>> copy_to_targets(std::span<const std::filesystem::path> targets, TimePoint stamp,
                                                   const CopyOnto& copy_onto)
{
    TargetRun run(stamp);
    std::vector<TargetOutcome> outcomes(targets.size());
    std::optional<std::string> failure;
    try {
        prepare_in_parallel_commit_in_order<Result<TargetOutcome>>(
            targets.size(), writers_for(targets), [&](std::size_t index) { return copy_onto(run, index); },
            [&](std::size_t index, Result<TargetOutcome> copied) {
                if (!copied) {
                    failure = std::move(copied.error());
                    return false;
                }
                run.settle(index);
                outcomes[index] = std::move(*copied);
                return true;
            });
    }
    catch (...) {
        run.undo_unsettled();
        throw;
    }
    if (failure) {
        run.undo_unsettled();
        return std::unexpected(std::move(*failure));
    }
    return outcomes;
}

// The files a copy goes to: the paths of the targets, in list order, those naming the source passed over, and why
// each target with no path was not written.
struct CopyPaths {
    std::vector<std::filesystem::path> paths;
    std::vector<std::size_t> target_of_path;             // the index in the targets each path came from
    std::vector<std::optional<std::string>> not_written; // by the target's index
};

// The paths of `targets` other than `source`; a target that names no file is skipped, as one that cannot be read.
CopyPaths copy_paths(std::string_view source, std::span<const std::string> targets);

// What a run over `planned` did: the number written, and every target left as it was, in list order, with its
// reason.
CopyReport copy_report(CopyPaths planned, std::span<const TargetOutcome> outcomes,
                       std::span<const std::string> targets);

} // namespace corvel_core
