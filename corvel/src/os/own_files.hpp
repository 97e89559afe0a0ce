#pragma once

#include <corvel_core/support/result.hpp>

#include <array>
#include <filesystem>
#include <string_view>

// Every file Corvel opens, writes or listens on for itself, besides the game's files and their backups (which the
// library guards on its own), and the one check each of them passes before anything opens it.
namespace corvel::os {

enum class OwnFile {
    instance_lock,   // corvel.lock, held by Qt's lock file for the whole run
    instance_socket, // the local socket later starts reach the running Corvel on
    log,             // corvel.log
    settings,        // settings.json
    aliases,         // aliases.json
    aliases_lock,    // the lock every save of aliases.json takes
    drone_catalog,   // the drone catalog cached from the web
    archive,         // an exported archive, where the player chose
    share,           // a saved share file, where the player chose
};

struct OwnFileEntry {
    OwnFile file;
    std::string_view name; // in the application folder; empty for a file whose place the player chooses
};

inline constexpr std::array<OwnFileEntry, 9> own_files{{
    {OwnFile::instance_lock, "corvel.lock"},
    {OwnFile::instance_socket, ""},
    {OwnFile::log, "corvel.log"},
    {OwnFile::settings, "settings.json"},
    {OwnFile::aliases, "aliases.json"},
    {OwnFile::aliases_lock, ".aliases.json.corvel-lock"},
    {OwnFile::drone_catalog, "drone_groups.json"},
    {OwnFile::archive, ""},
    {OwnFile::share, ""},
}};

// Where the file of the application folder `data_dir` is: its name there, or the socket's path (on Windows a pipe's
// name, which is no path); empty for a file whose place the player chooses.
std::filesystem::path own_file_path(OwnFile file, const std::filesystem::path& data_dir);

// The check before the file at `path` is opened: fails at once with "not a regular file" (the socket: "not a
// socket") when something else stands there, a named pipe, a device or a folder, links followed, which an open
// would wait on for good, a rename replace silently or a save fail on. Nothing there passes.
corvel_core::Result<void> check_own_file(OwnFile file, const std::filesystem::path& path);

} // namespace corvel::os
