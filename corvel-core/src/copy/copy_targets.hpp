#pragma once

// How the copy operations write their target files: path identity, in-place overwrite that never leaves a
// target half-written without saying so, and the last-write stamp.

#include <corvel_core/support/clock.hpp>
#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace corvel_core {

// Whether two path texts name the same path, compared component by component: '/' and '\' count alike and
// doubled or trailing separators do not matter; nothing else is normalised.
bool same_path_text(std::string_view a, std::string_view b);

// What a target holds before it is overwritten: its bytes, or absent when no file is there.
// Error (the platform's text) when something is there that cannot be read.
Result<std::optional<std::vector<std::uint8_t>>> current_content(const std::filesystem::path& target);

enum class WriteOutcome { Written, LeftAsItWas };

// Overwrites the target in place (create or truncate, then write). When the write fails the previous content is
// put back (a file that was not there is removed again) and the outcome is LeftAsItWas. Error
// "Failed to write settings file: {}" (the write's platform text) only when the target could not be put back.
Result<WriteOutcome> overwrite_target(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                      const std::optional<std::vector<std::uint8_t>>& previous);

// Sets the target's last-write time to `time`; a failure is ignored (the content is already written).
void stamp_last_write_time(const std::filesystem::path& target, TimePoint time);

} // namespace corvel_core
