#pragma once

// The copies' number of targets written, for the tests and benchmarks that look at nothing else of the report.

#include <corvel_core/support/progress.hpp>
#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace corvel_core::testing {

// selective_copy's number of targets written.
Result<std::uint64_t> selective_copy_count(std::string_view source, std::span<const std::string> targets,
                                           std::span<const std::string> keep_group_ids, bool auto_backup,
                                           const Progress& progress = {});

// copy_settings_file's number of targets written.
Result<std::uint64_t> copy_settings_file_count(std::string_view source, std::span<const std::string> targets);

} // namespace corvel_core::testing
