#pragma once

#include <corvel_core/settings/model.hpp>

#include <QString>

#include <optional>
#include <string>

// Names that tell apart the files the game keeps under one id: the same account or character has a file in every
// profile of every server, and a backup or an overwrite aimed at the wrong one costs the player that file.
namespace corvel::main_view {

// The server and profile a file or backup belongs to.
struct FilePlace {
    corvel_core::GameServer server = corvel_core::GameServer::Tranquility;
    std::string profile;
};

FilePlace place_of(const corvel_core::SettingsFile& file);

// The place of the profile folder that holds the backup (its backups folder's parent); absent when the scan has
// no such profile.
std::optional<FilePlace> place_of(const corvel_core::ScanResult& scan, const corvel_core::BackupEntry& backup);

// "Tranquility / Default" ("fileName.place").
QString place_text(const FilePlace& place);

// The file's name, unique within a scan: its display name, the id when the name is not the id, server and profile
// ("fileName.withId", "fileName.inPlace").
QString unique_file_name(const corvel_core::SettingsFile& file);

// The line a confirmation adds under its paragraph to say which file it overwrites: id, server and profile
// ("dialog.targetPlace").
QString target_place_line(const corvel_core::SettingsFile& file);

} // namespace corvel::main_view
