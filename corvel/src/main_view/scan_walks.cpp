/*
 * Finds files and backups in a scan without copying them: the results point into the scan and are
 * good only as long as it is. The iterator holds a server, profile, list and file index, and
 * settle() carries it from there to the next match. Construction and ++ both end in settle(), so
 * an iterator rests on a match or at the end.
 */
#include "main_view/scan_walks.hpp"

#include <algorithm>

namespace corvel::main_view {

FilesOfKind::iterator::iterator(const corvel_core::ScanResult* scan, corvel_core::SettingsKind kind)
    : scan_(scan), kind_(kind)
{
    settle();
}

// Not to be called at the end, where scan_ is null.
const corvel_core::SettingsFile& FilesOfKind::iterator::operator*() const
{
    const auto& profile = scan_->servers[server_].profiles[profile_];
    return (list_ == 0 ? profile.users : profile.chars)[file_];
}

FilesOfKind::iterator& FilesOfKind::iterator::operator++()
{
    // Step past the yielded file first: settle() accepts the file it starts on.
    ++file_;
    settle();
    return *this;
}

void FilesOfKind::iterator::settle()
{
    // Resumes at the saved indexes. Each loop zeroes the next inner index as it advances, so a new
    // list, profile or server starts at its first entry.
    for (; scan_ != nullptr && server_ < scan_->servers.size(); ++server_, profile_ = 0) {
        const auto& profiles = scan_->servers[server_].profiles;
        for (; profile_ < profiles.size(); ++profile_, list_ = 0) {
            for (; list_ < 2; ++list_, file_ = 0) {
                const auto& files = list_ == 0 ? profiles[profile_].users : profiles[profile_].chars;
                for (; file_ < files.size(); ++file_)
                    if (files[file_].kind == kind_)
                        return;
            }
        }
    }
    // The comparison with end() tests for this null; a further ++ leaves it so.
    scan_ = nullptr;
}

const corvel_core::SettingsFile* find_file(const corvel_core::ScanResult& scan, const std::string& path)
{
    for (const auto& server : scan.servers)
        for (const auto& profile : server.profiles)
            for (const auto* files : {&profile.users, &profile.chars})
                for (const auto& file : *files)
                    if (file.path == path)
                        return &file;
    return nullptr;
}

const corvel_core::BackupEntry* find_backup(const corvel_core::ScanResult& scan, const std::string& path)
{
    const auto found = std::ranges::find(scan.backups, path, &corvel_core::BackupEntry::path);
    return found == scan.backups.end() ? nullptr : &*found;
}

} // namespace corvel::main_view
