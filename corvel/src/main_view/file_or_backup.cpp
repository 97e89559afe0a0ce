/*
 * Reads kind, path and label from whichever record the variant holds, testing is_file() first
 * because std::get throws on the other alternative.
 */
#include "main_view/file_or_backup.hpp"

namespace corvel::main_view {

corvel_core::SettingsKind FileOrBackup::kind() const
{
    return is_file() ? file().kind : backup().kind;
}

const std::string& FileOrBackup::path() const
{
    return is_file() ? file().path : backup().path;
}

const std::string& FileOrBackup::label() const
{
    return is_file() ? file().display_name : backup().name;
}

} // namespace corvel::main_view
