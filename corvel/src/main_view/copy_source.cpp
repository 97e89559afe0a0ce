/*
 * Answers for the kind, path and label of whichever record is held, a file's or a backup's, as
 * is_file() decides.
 */
#include "main_view/copy_source.hpp"

namespace corvel::main_view {

corvel_core::SettingsKind CopySource::kind() const
{
    return is_file() ? file().kind : backup().kind;
}

const std::string& CopySource::path() const
{
    return is_file() ? file().path : backup().path;
}

const std::string& CopySource::label() const
{
    return is_file() ? file().display_name : backup().name;
}

} // namespace corvel::main_view
