#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace corvel_core {

inline constexpr std::string_view APP_IDENTIFIER = "com.zemblor.corvel";

// Where the program keeps its own files, and the settings root the user chose, if any.
struct AppPaths {
    std::filesystem::path data_dir;
    std::optional<std::filesystem::path> eve_path;
};

// The roaming application-data folder joined with APP_IDENTIFIER; the temporary folder takes the known folder's
// place when it cannot be resolved. Never absent; the folder is not created.
std::filesystem::path app_data_dir();

// data_dir joined with "settings.json".
std::filesystem::path settings_json_path(const std::filesystem::path& data_dir);

// eve_path when it names an existing directory (links followed), written with the system's own separators, else
// the local application-data folder joined with "CCP" and "EVE" (existence not checked); absent when that known
// folder cannot be resolved (callers report "EVE settings directory not found").
std::optional<std::filesystem::path> game_settings_root(const AppPaths& paths);

} // namespace corvel_core
