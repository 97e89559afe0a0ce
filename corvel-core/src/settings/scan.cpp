#include <corvel_core/settings/scan.hpp>

#include <corvel_core/settings/aliases.hpp>
#include <corvel_core/settings/backups.hpp>
#include <corvel_core/settings/prefs.hpp>
#include <corvel_core/settings/settings_writer.hpp>
#include <corvel_core/support/clock.hpp>
#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/platform_files.hpp>

#include "support/staged_file.hpp"

#include <algorithm>
#include <chrono>
#include <map>
#include <system_error>
#include <utility>

namespace corvel_core {
namespace {

namespace fs = std::filesystem;

// One install folder as the scan found it, before the servers are put in order.
struct FoundInstall {
    fs::path folder;
    std::vector<Profile> profiles;
    std::uint64_t newest_write = 0; // the last write of any of its settings files
    std::vector<std::string> older_installs;
};

std::uint64_t modified_seconds(const fs::directory_entry& entry)
{
    const auto written = platform::last_write_time(entry.path());
    return written ? unix_seconds(*written) : 0;
}

std::string profile_name(std::string_view folder_name)
{
    while (folder_name.starts_with("settings_"))
        folder_name.remove_prefix(9);
    return std::string(folder_name);
}

// Calls `visit` for every entry of `folder` that lists without error; a folder that cannot be listed has none.
template <class Visit> void for_each_entry(const fs::path& folder, Visit&& visit)
{
    if (const auto entries = platform::list_folder(folder))
        for (const auto& entry : *entries)
            visit(entry);
}

bool is_directory(const fs::directory_entry& entry)
{
    std::error_code error;
    return entry.is_directory(error) && !error;
}

// Links followed: a settings file kept elsewhere by its player counts. A pipe, a device or a folder under such a name
// is no file to list, and would only fail every read.
bool is_regular_file(const fs::directory_entry& entry)
{
    std::error_code error;
    return entry.is_regular_file(error) && !error;
}

// Whether the entry may have been planted by another user (the folder is shared and the file not the player's): it is
// then not listed, and noted for the log.
bool planted(const fs::path& folder, const fs::directory_entry& entry, std::vector<std::string>& foreign)
{
    if (!platform::planted_by_another_user(folder, entry.path()))
        return false;
    foreign.push_back(platform::path_text(entry.path()));
    return true;
}

Profile read_profile(const fs::path& folder, GameServer server, std::vector<std::string>& foreign)
{
    Profile profile;
    profile.name = profile_name(platform::file_name_text(folder).value_or(""));
    profile.path = platform::path_text(folder);
    for_each_entry(folder, [&](const fs::directory_entry& entry) {
        auto parsed = parse_settings_file_name(entry.path());
        if (!parsed || !parse_unsigned_decimal(parsed->id) || !is_regular_file(entry) ||
            planted(folder, entry, foreign))
            return;
        SettingsFile file;
        file.path = platform::path_text(entry.path());
        file.id = std::move(parsed->id);
        file.profile = profile.name;
        file.display_name = file.id;
        file.modified = modified_seconds(entry);
        file.kind = parsed->kind;
        file.server = server;
        (file.kind == SettingsKind::User ? profile.users : profile.chars).push_back(std::move(file));
    });
    const auto by_id = [](const SettingsFile& a, const SettingsFile& b) { return a.id < b.id; };
    std::ranges::stable_sort(profile.users, by_id);
    std::ranges::stable_sort(profile.chars, by_id);
    return profile;
}

std::uint64_t newest_write(const std::vector<Profile>& profiles)
{
    std::uint64_t newest = 0;
    for (const auto& profile : profiles)
        for (const auto* files : {&profile.users, &profile.chars})
            for (const auto& file : *files)
                newest = std::max(newest, file.modified);
    return newest;
}

// Whether `candidate` is the install the game uses now rather than `kept`: one with profiles over one without,
// then the one whose files were written last. Old install folders linger after the game moved to a new one, and
// the listing order says nothing about which is which; equal times fall to the path that sorts first.
bool supersedes(const FoundInstall& candidate, const FoundInstall& kept)
{
    if (candidate.profiles.empty() || kept.profiles.empty())
        return kept.profiles.empty() && !candidate.profiles.empty();
    if (candidate.newest_write != kept.newest_write)
        return candidate.newest_write > kept.newest_write;
    return candidate.folder < kept.folder;
}

// Keeps the newer of the install in `slot` and `candidate`, noting the one passed over when it holds profiles.
void keep_newest(std::optional<FoundInstall>& slot, FoundInstall candidate)
{
    if (!slot) {
        slot = std::move(candidate);
        return;
    }
    if (supersedes(candidate, *slot)) {
        candidate.older_installs = std::move(slot->older_installs);
        std::swap(*slot, candidate);
    }
    if (!candidate.profiles.empty())
        slot->older_installs.push_back(platform::path_text(candidate.folder));
}

std::vector<Profile> read_profiles(const fs::path& install_folder, GameServer server, std::vector<std::string>& foreign)
{
    std::vector<Profile> profiles;
    for (const auto& folder : profile_folders(install_folder))
        profiles.push_back(read_profile(folder, server, foreign));
    std::ranges::stable_sort(profiles, [](const Profile& a, const Profile& b) { return a.name < b.name; });
    return profiles;
}

// The remembered installs as ServerInstalls in server order, leaving out those without profiles.
std::vector<ServerInstall> next_server_install(std::vector<std::optional<FoundInstall>>& found)
{
    std::vector<ServerInstall> servers;
    for (GameServer server : ALL_GAME_SERVERS) {
        auto& install = found[static_cast<std::size_t>(server)];
        if (!install || install->profiles.empty())
            continue;
        ServerInstall entry;
        entry.path = platform::path_text(install->folder);
        entry.brackets_always_show_ship_text = read_prefs_flag(install->folder);
        entry.server = server;
        entry.profiles = std::move(install->profiles);
        entry.older_installs = std::move(install->older_installs);
        std::ranges::sort(entry.older_installs);
        servers.push_back(std::move(entry));
    }
    return servers;
}

// Every settings file: servers in order, their profiles in order, account files before character files.
template <class Scan, class Visit> void for_each_file(Scan& scan, Visit&& visit)
{
    for (auto& server : scan.servers)
        for (auto& profile : server.profiles) {
            for (auto& file : profile.users)
                visit(file);
            for (auto& file : profile.chars)
                visit(file);
        }
}

void apply_aliases(ScanResult& scan, const AliasMap& aliases)
{
    for_each_file(scan, [&](SettingsFile& file) {
        const auto found = aliases.find(file.id);
        if (found == aliases.end())
            return;
        file.alias = found->second;
        file.display_name = found->second;
    });
}

std::vector<BackupEntry> collect_backups(const fs::path& root, std::vector<std::string>& foreign)
{
    std::vector<BackupEntry> backups;
    for_each_entry(root, [&](const fs::directory_entry& install) {
        if (!is_directory(install))
            return;
        for (const auto& profile : profile_folders(install.path()))
            for_each_entry(profile / "backups", [&](const fs::directory_entry& file) {
                if (auto backup = parse_backup_name(file.path());
                    backup && is_regular_file(file) && !planted(profile / "backups", file, foreign))
                    backups.push_back(std::move(*backup));
            });
    });
    std::ranges::stable_sort(backups, [](const BackupEntry& a, const BackupEntry& b) { return a.created > b.created; });
    return backups;
}

void set_owner_names(ScanResult& scan)
{
    // The first file of each kind and id, in walk order, names the backups of that id.
    std::map<std::pair<SettingsKind, std::string_view>, std::string_view> owners;
    for_each_file(std::as_const(scan), [&](const SettingsFile& file) {
        owners.try_emplace({file.kind, file.id}, file.display_name);
    });
    for (auto& backup : scan.backups) {
        const auto found = owners.find({backup.kind, backup.owner_id});
        backup.owner_name = found == owners.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
}

template <typename T> void append(std::vector<T>& to, std::vector<T> from)
{
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// Undoes every game-file write cut off under the root: in the root itself, each folder in it (the install folders),
// their profile folders and those folders' backups, which is everywhere the library and an imported export write;
// and in the application's folder, where an import writes aliases.json. Then removes the staged files that killed
// backups, imports and saves of Corvel's own files left in the profile and backups folders, the application's folder
// and the backups folders where an import puts its pre-import copies (of aliases.json beside it, of a backup in the
// backups folder's own). Waits for locks at most `lock_wait` in all: a file whose lock a stalled write still holds
// then is left for the next scan.
void tidy_cut_off_writes(ScanResult& scan, const fs::path& root, const fs::path& data_dir,
                         std::chrono::milliseconds lock_wait)
{
    const auto deadline = steady_now() + lock_wait;
    const auto recover = [&](const fs::path& folder) {
        append(scan.recovered_writes, recover_interrupted_writes(folder, platform::wait_left(deadline)));
    };
    const auto sweep = [&](const fs::path& folder) {
        auto swept = sweep_staged_files(folder, platform::wait_left(deadline));
        append(scan.swept_staged_files, std::move(swept.removed));
        append(scan.busy_staged_files, std::move(swept.busy));
    };
    recover(data_dir);
    for (const fs::path& folder : {data_dir, data_dir / "backups"})
        sweep(folder);
    recover(root);
    for_each_entry(root, [&](const fs::directory_entry& install) {
        if (!is_directory(install))
            return;
        recover(install.path());
        for (const auto& profile : profile_folders(install.path())) {
            for (const fs::path& folder : {profile, profile / "backups"}) {
                recover(folder);
                sweep(folder);
            }
            sweep(profile / "backups" / "backups");
        }
    });
}

// Why the install folders found (in listing order) gave no server: the first that could not be listed, else that
// none holds a profile, else that there was none.
EmptyRootReason empty_root_reason(const fs::path& root, const std::vector<fs::path>& installs)
{
    using Kind = EmptyRootReason::Kind;
    for (const auto& install : installs)
        if (const auto listed = platform::list_folder(install); !listed)
            return {Kind::unreadable_folder, platform::path_text(install), listed.error()};
    if (!installs.empty())
        return {Kind::no_profile_folder, platform::path_text(installs.front()), {}};
    return {Kind::no_install_folder, platform::path_text(root), {}};
}

} // namespace

Result<ScanResult> scan_settings(const AppPaths& paths, std::chrono::milliseconds lock_wait)
{
    const auto root = game_settings_root(paths);
    if (!root)
        return std::unexpected(std::string("EVE settings directory not found"));
    const AliasMap aliases = load_aliases(paths.data_dir);

    ScanResult scan;
    // Before anything is read, so that the walk lists what the files hold again.
    tidy_cut_off_writes(scan, *root, paths.data_dir, lock_wait);
    std::error_code error;
    if (fs::exists(*root, error) && !error) {
        std::vector<std::optional<FoundInstall>> found(ALL_GAME_SERVERS.size());
        std::vector<fs::path> installs;
        const auto entries = platform::list_folder(*root);
        if (!entries)
            return std::unexpected("Failed to read folder: " + entries.error() + " (" + platform::path_text(*root) +
                                   ")");
        for (const auto& entry : *entries) {
            if (!is_directory(entry))
                continue;
            const auto name = platform::file_name_text(entry.path());
            const auto server = name ? server_from_folder_name(*name) : std::nullopt;
            if (!server)
                continue;
            installs.push_back(entry.path());
            FoundInstall install;
            install.folder = entry.path();
            install.profiles = read_profiles(install.folder, *server, scan.foreign_files);
            install.newest_write = newest_write(install.profiles);
            keep_newest(found[static_cast<std::size_t>(*server)], std::move(install));
        }
        scan.servers = next_server_install(found);
        if (scan.servers.empty())
            scan.empty_reason = empty_root_reason(*root, installs);
    }
    apply_aliases(scan, aliases);
    scan.backups = collect_backups(*root, scan.foreign_files);
    set_owner_names(scan);
    return scan;
}

std::vector<std::int64_t> player_character_ids(const ScanResult& scan)
{
    std::vector<std::int64_t> ids;
    for_each_file(scan, [&](const SettingsFile& file) {
        if (const auto id = file.player_character_id())
            ids.push_back(*id);
    });
    std::ranges::sort(ids);
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

void apply_character_info(ScanResult& scan, const std::map<std::int64_t, CharacterInfo>& infos)
{
    for_each_file(scan, [&](SettingsFile& file) {
        if (file.kind != SettingsKind::Char ||
            (file.server != GameServer::Tranquility && file.server != GameServer::Singularity))
            return;
        const auto id = parse_signed_decimal(file.id);
        if (!id)
            return;
        const auto found = infos.find(*id);
        if (found == infos.end())
            return;
        file.display_name = found->second.name;
        file.character = found->second;
    });
    set_owner_names(scan);
}

} // namespace corvel_core
