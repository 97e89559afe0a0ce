#pragma once

#include <corvel_core/support/progress.hpp>
#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvel_core {

// A target a selective copy left as it was: the target's text as given, and why, a fixed English text followed by
// the system's reason ("Failed to read file: {}", "Failed to decode settings file: {}", "Failed to open file for
// writing: {}", "Failed to back up file: {}", "Failed to write settings file: {}").
struct SkippedTarget {
    std::string target;
    std::string reason;
    bool operator==(const SkippedTarget&) const = default;
};

// What a selective copy did: the number of targets written, and the targets left as they were, in list order.
// Targets naming the source path are neither: they are passed over.
struct SelectiveCopyReport {
    std::uint64_t written = 0;
    std::vector<SkippedTarget> skipped;
};

// Writes the source's settings over every target (in list order), except that for each listed copy group
// (`keep_group_ids`, unknown ids passed over) the target keeps its own content, its absence included. The source
// is read and decoded once; every written target is re-encoded with its own checksum flag, backed up first as
// "pre-selective-copy" when `auto_backup` is on, overwritten in place and given the call's start time as its
// last-write time. Targets naming the source path are passed over; those that cannot be read, decoded, backed up
// or written are skipped, left as they were, and reported with their reason. Errors: the source's decoding text
// ("Failed to read file: {}", "Failed to decode settings file: {}"; nothing touched), and
// "Failed to write settings file: {}" when a failed write could not be undone (later targets are not touched).
// `progress` counts the targets to go to (the source and names of no file left out) as each is done with.
Result<SelectiveCopyReport> selective_copy_report(std::string_view source, std::span<const std::string> targets,
                                                  std::span<const std::string> keep_group_ids, bool auto_backup,
                                                  const Progress& progress = {});

// selective_copy_report's number of targets written.
Result<std::uint64_t> selective_copy(std::string_view source, std::span<const std::string> targets,
                                     std::span<const std::string> keep_group_ids, bool auto_backup,
                                     const Progress& progress = {});

} // namespace corvel_core
