#pragma once

#include <string_view>

namespace corvel_core {

// The names of the files an export packs (byte-exact, case-sensitive): in a profile folder "core_*.dat" and
// "prefs.ini", in its backups folder "*.bak".
bool is_exported_file_name(std::string_view name, bool in_backups);

// The name of a profile folder an export walks: "settings_" and anything after it.
bool is_profile_folder_name(std::string_view name);

} // namespace corvel_core
