/*
 * Byte tests on a single path component, which the import rules use to recognise the paths an
 * export writes.
 */
#include "archive/export_names.hpp"

namespace corvel_core {

bool is_exported_file_name(std::string_view name, bool in_backups)
{
    if (in_backups)
        return name.ends_with(".bak");
    return (name.starts_with("core_") && name.ends_with(".dat")) || name == "prefs.ini";
}

bool is_profile_folder_name(std::string_view name)
{
    return name.starts_with("settings_");
}

} // namespace corvel_core
