#pragma once

#include <corvel_core/settings/model.hpp>

#include <cstddef>
#include <iterator>
#include <ranges>
#include <span>
#include <string>
#include <unordered_set>

namespace corvel::main_view {

// Every settings file of one kind, lazily: servers in scan order, their profiles in order, each profile's account
// files and then its character files. Iterating visits no more files than it yields plus the ones skipped.
class FilesOfKind {
public:
    class iterator {
    public:
        using value_type = corvel_core::SettingsFile;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        iterator(const corvel_core::ScanResult* scan, corvel_core::SettingsKind kind);

        const corvel_core::SettingsFile& operator*() const;
        iterator& operator++();
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return scan_ == nullptr; }

    private:
        // Moves on from the current place (included) to the next file of the kind, or to the end.
        void settle();

        const corvel_core::ScanResult* scan_ = nullptr;
        corvel_core::SettingsKind kind_ = corvel_core::SettingsKind::User;
        std::size_t server_ = 0;
        std::size_t profile_ = 0;
        std::size_t list_ = 0; // 0 the account files, 1 the character files
        std::size_t file_ = 0;
    };

    FilesOfKind(const corvel_core::ScanResult& scan, corvel_core::SettingsKind kind) : scan_(&scan), kind_(kind) {}

    iterator begin() const { return iterator(scan_, kind_); }
    std::default_sentinel_t end() const { return {}; }

private:
    const corvel_core::ScanResult* scan_;
    corvel_core::SettingsKind kind_;
};

// The files of `kind` across every server and profile of the scan (the scan must outlive the sequence).
inline FilesOfKind files_of_kind(const corvel_core::ScanResult& scan, corvel_core::SettingsKind kind)
{
    return FilesOfKind(scan, kind);
}

// The backups whose paths are selected, lazily and in list order; nothing at all is visited when the selection
// is empty. The list and the selection must outlive the sequence.
inline auto selected_backups(std::span<const corvel_core::BackupEntry> backups,
                             const std::unordered_set<std::string>& selected)
{
    return backups.first(selected.empty() ? 0 : backups.size()) |
           std::views::filter(
               [&selected](const corvel_core::BackupEntry& backup) { return selected.contains(backup.path); });
}

// The first settings file with that path (account files before character files, servers and profiles in scan
// order), or null.
const corvel_core::SettingsFile* find_file(const corvel_core::ScanResult& scan, const std::string& path);

// The first backup with that path, or null.
const corvel_core::BackupEntry* find_backup(const corvel_core::ScanResult& scan, const std::string& path);

} // namespace corvel::main_view
