#pragma once

#include <corvel_core/copy/copy_report.hpp>
#include <corvel_core/support/progress.hpp>
#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvel_core {

// Writes the source's settings over every target (in list order), except that for each listed copy group
// (`keep_group_ids`, unknown ids passed over) the target keeps its own content, its absence included. The source
// is read and decoded once; every written target is re-encoded with its own checksum flag, backed up first as
// "pre-selective-copy" when `auto_backup` is on, overwritten in place and given the call's start time as its
// last-write time. Targets naming the source path are passed over; those that cannot be read, decoded, backed up
// or written are skipped, left as they were, and reported with their reason. Errors: the source's decoding text
// ("Failed to read file: {}", "Failed to decode settings file: {}"; nothing touched), and
// "Failed to write settings file: {}" when a failed write could not be undone (later targets are not touched).
// `progress` counts the targets to go to (the source and names of no file left out) as each is done with.
Result<CopyReport> selective_copy(std::string_view source, std::span<const std::string> targets,
                                  std::span<const std::string> keep_group_ids, bool auto_backup,
                                  const Progress& progress = {});

} // namespace corvel_core
