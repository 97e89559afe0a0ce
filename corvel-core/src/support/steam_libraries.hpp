#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

namespace corvel_core::platform {

// Longest libraryfolders.vdf read; Steam's own stays a few kilobytes, so a larger file is not Steam's.
inline constexpr std::size_t STEAM_LIBRARY_FILE_LIMIT = std::size_t{1024} * 1024;
// Most library folders taken from one file.
inline constexpr std::size_t STEAM_LIBRARY_LIMIT = 64;

// The library folders that the text of a Steam libraryfolders.vdf names, in the order it names them, each once:
// the "path" of every numbered entry, and the bare numbered values of the older form. Only absolute paths count;
// text that breaks off (an unclosed quote or block) keeps the folders named before it. Never fails.
std::vector<std::filesystem::path> steam_library_folders(std::string_view vdf_text);

// The library folders of the Steam installation at `steam_root`: the root itself first, then those of its
// steamapps/libraryfolders.vdf. A missing, unreadable or oversized file adds none.
std::vector<std::filesystem::path> steam_libraries_of(const std::filesystem::path& steam_root);

} // namespace corvel_core::platform
