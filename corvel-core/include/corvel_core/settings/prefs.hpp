#pragma once

#include <corvel_core/support/path_result.hpp>

#include <filesystem>

namespace corvel_core {

// True when a prefs.ini of any profile folder of the install holds "bracketsAlwaysShowShipText=1"
// (the line and its value trimmed); unreadable files count as no line.
bool read_prefs_flag(const std::filesystem::path& install_folder);

// Writes "bracketsAlwaysShowShipText=1" (or "=0") into the prefs.ini of every profile folder of the install,
// replacing each recognized line or appending one; a missing prefs.ini is created holding the line alone.
// Stops at the first failure with that prefs.ini and the platform's text of the I/O error (an existing prefs.ini
// whose metadata or content cannot be read is left untouched).
PathResult<void> set_prefs_flag(const std::filesystem::path& install_folder, bool on);

} // namespace corvel_core
