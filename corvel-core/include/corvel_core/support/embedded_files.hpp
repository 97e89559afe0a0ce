#pragma once

#include <optional>
#include <string_view>

namespace corvel_core {

// The content of a data file built into the library (by file name, e.g. "drone_groups.json"),
// or nothing when no such file was built in.
std::optional<std::string_view> embedded_file(std::string_view name);

} // namespace corvel_core
