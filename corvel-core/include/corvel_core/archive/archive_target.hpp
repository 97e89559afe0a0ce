#pragma once

#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/result.hpp>

#include <filesystem>
#include <string_view>
#include <vector>

namespace corvel_core {

// Which names a destination component may not take: Windows adds ':' and the reserved device names.
enum class PathRules { Portable, Windows };
inline constexpr PathRules HOST_PATH_RULES =
    platform::file_names_keep_windows_rules ? PathRules::Windows : PathRules::Portable;

// The components of a relative path as its destination is made of them: split at '/' and '\', empty components and
// "." components after the first dropped.
std::vector<std::string_view> destination_components(std::string_view relative_path);

// Where an entry goes: "aliases.json" into data_dir, anything else under the settings root joined with its
// destination_components. "Unsafe path in archive: {}" for a leading separator, drive or network prefix, a leading
// ".", "..", a NUL, and under Windows rules ':', a device name, any of < > " | ? * or a control character, and a
// trailing dot or space (which Windows drops, so that two paths would name one file).
Result<std::filesystem::path> archive_target_path(std::string_view relative_path, const std::filesystem::path& root,
                                                  const std::filesystem::path& data_dir,
                                                  PathRules rules = HOST_PATH_RULES);

} // namespace corvel_core
