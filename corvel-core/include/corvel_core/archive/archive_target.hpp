#pragma once

#include <corvel_core/support/result.hpp>

#include <filesystem>
#include <string_view>

namespace corvel_core {

// Which names a destination component may not take: Windows adds ':' and the reserved device names.
enum class PathRules { Portable, Windows };
#ifdef _WIN32
inline constexpr PathRules HOST_PATH_RULES = PathRules::Windows;
#else
inline constexpr PathRules HOST_PATH_RULES = PathRules::Portable;
#endif

// Where an entry goes: "aliases.json" into data_dir, anything else under the settings root, its components split
// at '/' and '\', empty and inner "." components dropped. "Unsafe path in archive: {}" for a leading separator,
// drive or network prefix, a leading ".", "..", a NUL, and under Windows rules ':' or a device name.
Result<std::filesystem::path> archive_target_path(std::string_view relative_path, const std::filesystem::path& root,
                                                  const std::filesystem::path& data_dir,
                                                  PathRules rules = HOST_PATH_RULES);

} // namespace corvel_core
