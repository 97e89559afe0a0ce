#pragma once

#include <corvel_core/settings/model.hpp>

#include <string>
#include <variant>

namespace corvel::main_view {

// What the copy panel copies from, and the payload of every drag from a file row or a backup row: a copy of a
// settings file or of a backup as the scan listed it.
class FileOrBackup {
public:
    explicit FileOrBackup(corvel_core::SettingsFile file) : value_(std::move(file)) {}
    explicit FileOrBackup(corvel_core::BackupEntry backup) : value_(std::move(backup)) {}

    bool is_file() const { return std::holds_alternative<corvel_core::SettingsFile>(value_); }
    bool is_backup() const { return !is_file(); }
    // The carried record; only valid for the matching variant.
    const corvel_core::SettingsFile& file() const { return std::get<corvel_core::SettingsFile>(value_); }
    const corvel_core::BackupEntry& backup() const { return std::get<corvel_core::BackupEntry>(value_); }

    // The file's kind or the backup's kind.
    corvel_core::SettingsKind kind() const;
    // The settings file's path or the backup file's path; two sources are the same source when these are equal.
    const std::string& path() const;
    // The file's display name or the backup's name.
    const std::string& label() const;

private:
    std::variant<corvel_core::SettingsFile, corvel_core::BackupEntry> value_;
};

} // namespace corvel::main_view
