#pragma once

// What an archive import takes: only the files an export writes, each holding what such a file holds.

#include <optional>
#include <string>
#include <string_view>

namespace corvel_core {

// Why a file under this relative path is not imported: "not a file an export writes"; absent when it is one. An
// export writes "aliases.json" and, below an install folder and a "settings_" profile folder, "core_*.dat" and
// "prefs.ini", and "*.bak" in that profile's "backups" folder; the path is read as its destination is made of it.
std::optional<std::string> path_refusal(std::string_view relative_path);

// Why these bytes are not imported under this relative path (one path_refusal takes): a "core_*.dat" or "*.bak"
// that does not decode ("not a settings file: {codec error}") or whose root is no dict ("Settings file has an
// unexpected structure", as the writers call it), an aliases.json that is not one JSON object whose values are all
// texts ("not an object of aliases"); absent when they are what such a file holds. prefs.ini is the game's own text
// and is taken as it is.
std::optional<std::string> content_refusal(std::string_view relative_path, std::string_view bytes);

// Why content that begins with `opening` (its first inflated bytes) is not imported under this relative path, as
// content_refusal would tell it: a "core_*.dat" or "*.bak" that does not begin as a settings file does ("not a
// settings file: invalid marshal stream: missing marshal signature"), or whose root's first byte shows it is no dict
// ("Settings file has an unexpected structure"). Absent when only the rest can tell, so that an entry that is plainly
// not what its name says is refused without inflating the rest of it.
std::optional<std::string> opening_refusal(std::string_view relative_path, std::string_view opening);

} // namespace corvel_core
