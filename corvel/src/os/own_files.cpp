/*
 * Places come from the own_files table, except the socket's, which is derived from the data
 * folder; the check then looks at what stands at a path without opening it.
 */
#include "os/own_files.hpp"

#include "os/path_text.hpp"
#include "os/platform.hpp"

#include <corvel_core/support/platform_files.hpp>

#include <QtGlobal>

#include <string>
#include <system_error>

namespace corvel::os {

std::filesystem::path own_file_path(OwnFile file, const std::filesystem::path& data_dir)
{
    if (file == OwnFile::instance_socket)
        return path_from_qt(instance_socket_name(data_dir));
    // For `settings` in /data this gives /data/settings.json; `archive` and `share` have empty
    // names and fall through to the empty path.
    for (const auto& entry : own_files)
        if (entry.file == file && !entry.name.empty())
            return data_dir / std::string(entry.name);
    return {};
}

corvel_core::Result<void> check_own_file(OwnFile file, const std::filesystem::path& path)
{
    if (file != OwnFile::instance_socket)
        return corvel_core::platform::regular_file_or_nothing(path);
#ifdef Q_OS_WIN
    // A pipe's name, in the system's own namespace of pipes: nothing of the user's can stand there.
    return {};
#else
    // With an error code, status does not throw: a missing path gives not_found, a status that
    // cannot be determined gives none, and both pass.
    std::error_code error;
    const auto type = std::filesystem::status(path, error).type();
    if (type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::socket ||
        type == std::filesystem::file_type::none)
        return {};
    return std::unexpected(std::string("not a socket"));
#endif
}

} // namespace corvel::os
