#pragma once

#include <corvel_core/settings/paths.hpp>
#include <corvel_core/support/own_file_save.hpp>
#include <corvel_core/support/result.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace corvel_core {

// Settings-file id text -> the name the user gave it.
using AliasMap = std::map<std::string, std::string>;

// data_dir joined with "aliases.json".
std::filesystem::path aliases_path(const std::filesystem::path& data_dir);

// The aliases in data_dir/aliases.json; empty when the file is missing, larger than 16 MiB or not one JSON object. A
// member whose value is not a string is skipped alone, so the others survive the next save. Never fails.
AliasMap load_aliases(const std::filesystem::path& data_dir);

// Sets the id's alias to `alias` trimmed, or removes it when `alias` is absent or blank, and rewrites
// data_dir/aliases.json (creating data_dir) in one step. The read, change and write hold a lock on
// data_dir/.aliases.json.corvel-lock (the lock every write of aliases.json takes), so saves from several processes
// each keep the others' changes. A file there that does not parse or is larger than 16 MiB (read as no aliases) is
// first moved aside, and the result says where. Error: the platform's text of the I/O error; the file is then as it
// was.
Result<OwnFileSave> save_alias(const AppPaths& paths, const std::string& id, const std::optional<std::string>& alias);

// The alias of the settings file's id, or the id text. Errors: those of parse_settings_file_name.
Result<std::string> display_name_for_file(const AppPaths& paths, const std::filesystem::path& settings_file);

} // namespace corvel_core
