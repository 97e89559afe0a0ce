#pragma once

#include <corvel_core/settings/recovered_write.hpp>
#include <corvel_core/support/result.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel_core {

enum class GameServer : std::uint8_t { Tranquility = 0, Singularity = 1, Thunderdome = 2, Serenity = 3 };

// Every server, in the order of every server list of the library.
inline constexpr std::array<GameServer, 4> ALL_GAME_SERVERS{GameServer::Tranquility, GameServer::Singularity,
                                                            GameServer::Thunderdome, GameServer::Serenity};

// "tranquility", "singularity", "thunderdome" or "serenity".
std::string_view server_word(GameServer server);

enum class SettingsKind : std::uint8_t { User = 0, Char = 1 };

// "user" for an account file, "char" for a character file.
std::string_view kind_word(SettingsKind kind);

// What the game's web services give for one character.
struct CharacterInfo {
    std::string name;
    std::optional<std::string> corporation;
    std::shared_ptr<const std::vector<std::uint8_t>> portrait; // the image file as fetched; null when none
};

// One game settings file.
struct SettingsFile {
    std::string path;
    std::string id;
    std::string profile;
    std::string display_name;
    std::optional<CharacterInfo> character;
    std::optional<std::string> alias;
    std::uint64_t modified = 0; // last write, seconds since 1970; 0 when unknown or earlier
    SettingsKind kind = SettingsKind::User;
    GameServer server = GameServer::Tranquility;

    // The id as a player character's id: a character file of Tranquility or Singularity whose id is a signed
    // 64-bit decimal of at least 90000000; absent otherwise.
    std::optional<std::int64_t> player_character_id() const;
};

// One settings_<name> folder.
struct Profile {
    std::string name;
    std::string path;
    std::vector<SettingsFile> users;
    std::vector<SettingsFile> chars;
};

// One server's install folder.
struct ServerInstall {
    std::string path;
    bool brackets_always_show_ship_text = false;
    GameServer server = GameServer::Tranquility;
    std::vector<Profile> profiles;
    // Other install folders of this server that hold profiles too but whose files were written earlier: the scan
    // lists only the newest, and these are passed over (paths, sorted).
    std::vector<std::string> older_installs;
};

// One backup file "<name>_<char|user>_<id>_<seconds>.bak".
struct BackupEntry {
    std::string key; // name, '_', created
    std::string name;
    std::string path;
    std::string owner_id;
    std::optional<std::string> owner_name;
    std::uint64_t created = 0;
    SettingsKind kind = SettingsKind::User;
};

// Why a settings root that exists gave no server, for a player who sees none.
struct EmptyRootReason {
    enum class Kind : std::uint8_t {
        no_install_folder, // no folder in the root whose name holds a server's word
        no_profile_folder, // install folders, none holding a settings_ folder
        unreadable_folder, // an install folder that could not be listed
    };
    Kind kind = Kind::no_install_folder;
    std::string path;   // the root, or the install folder concerned (the first in listing order)
    std::string detail; // the platform's text of the failure, for an unreadable folder
    bool operator==(const EmptyRootReason&) const = default;
};

// The servers found (GameServer order) and every backup, newest first.
struct ScanResult {
    std::vector<ServerInstall> servers;
    std::vector<BackupEntry> backups;
    // Writes of game files found cut off (Corvel killed or the power lost midway) and put back before the walk, and
    // what else was found beside game files: journals of other users, locks held by a stalled write, planted locks.
    std::vector<RecoveredWrite> recovered_writes{};
    // Set when the root exists and no server was found.
    std::optional<EmptyRootReason> empty_reason{};
    // Staged files of backups, imports and saves of Corvel's own files cut off, removed from the profile and backups
    // folders and the application's folder (paths as text).
    std::vector<std::string> swept_staged_files{};
    // Staged files that a running or stalled write still held after the scan's wait: left for the next scan.
    std::vector<std::string> busy_staged_files{};
    // Settings files and backups in folders other users can write that are not the player's (another user may have
    // planted them): neither listed nor read (paths as text).
    std::vector<std::string> foreign_files{};
};

// The kind and id text a settings file's name gives.
struct SettingsFileName {
    SettingsKind kind = SettingsKind::User;
    std::string id;
};

// The first server word (in server order) that the lowercased folder name contains; absent when none.
std::optional<GameServer> server_from_folder_name(std::string_view folder_name);

// The kind and id of "core_<user|char>_<id>.dat" (only the last path component is read). Errors:
// "Invalid filename", "Invalid settings file", "Invalid settings file format", "Unknown settings type".
Result<SettingsFileName> parse_settings_file_name(const std::filesystem::path& path);

// The "settings_*" folders (links followed, name valid UTF-8) of an install folder, in listing order;
// empty when the folder cannot be listed.
std::vector<std::filesystem::path> profile_folders(const std::filesystem::path& install_folder);

// Whole unsigned 64-bit decimal: optional '+', then one or more digits, no overflow.
std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text);

// Whole signed 64-bit decimal: optional '+' or '-', then one or more digits, no overflow.
std::optional<std::int64_t> parse_signed_decimal(std::string_view text);

} // namespace corvel_core
