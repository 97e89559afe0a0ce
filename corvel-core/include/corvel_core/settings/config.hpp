#pragma once

#include <corvel_core/settings/document.hpp>
#include <corvel_core/settings/theme_preference.hpp>
#include <corvel_core/support/own_file_save.hpp>
#include <corvel_core/support/result.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace corvel_core {

// The contents of settings.json. `extra` is a JSON object holding every other key of the file, in the order read.
struct Config {
    std::optional<std::string> custom_eve_path;
    bool auto_backup = true;
    std::optional<ThemePreference> theme;
    std::optional<std::string> locale;
    std::optional<std::string> drone_group_pattern;
    Json extra = Json::object();
};

// The Config in the file at `path`; the default Config when the file is missing, unreadable, larger than 16 MiB or
// malformed in any way (not JSON, a byte-order mark, a known key twice or of the wrong kind). Never fails, reports
// nothing.
Config load_config(const std::filesystem::path& path);

// Writes the Config as pretty JSON (two-space indent, no final newline) to `path`, creating its folder, in one step
// (the file holds the old or the new text, never a part). A file there that does not parse or is larger than
// 16 MiB (read as the defaults) is first moved aside, and the result says where. Error: the platform's text of the I/O
// error; the file is then as it was.
Result<OwnFileSave> save_config(const Config& config, const std::filesystem::path& path);

} // namespace corvel_core
