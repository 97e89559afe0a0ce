#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvel_core {

// A target a copy left as it was: the target's text as given, and why, a fixed English text followed by
// the system's reason ("Failed to read file: {}", "Failed to decode settings file: {}", "Failed to open file for
// writing: {}", "Failed to back up file: {}", "Failed to write settings file: {}"), or "Settings file has an
// unexpected structure" when the root of the source or the target is no dict.
struct SkippedTarget {
    std::string target;
    std::string reason;
    bool operator==(const SkippedTarget&) const = default;
};

// What a copy (selective or of the whole file) did: the number of targets written, and the targets left as they
// were, in list order. Targets naming the source path are neither: they are passed over.
struct CopyReport {
    std::uint64_t written = 0;
    std::vector<SkippedTarget> skipped;
};

} // namespace corvel_core
