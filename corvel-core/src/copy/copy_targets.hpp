#pragma once

// What the copy operations share about their targets: path identity and the last-write stamp.

#include <corvel_core/support/clock.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvel_core {

// Whether two path texts name the same path, compared component by component: '/' and '\' count alike and
// doubled or trailing separators do not matter; nothing else is normalised.
bool same_path_text(std::string_view a, std::string_view b);

// A name that is the same for every path of one existing file and differs between files: its canonical path, while
// it is a file of one link. Absent when no such name can be had (no file there, hard links, no access).
std::optional<std::filesystem::path::string_type> single_file_key(const std::filesystem::path& path);

// Sets the target's last-write time to `time`; a failure is ignored (the content is already written).
void stamp_last_write_time(const std::filesystem::path& target, TimePoint time);

} // namespace corvel_core
