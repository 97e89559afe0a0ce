/*
 * Holds the application state and renews it in two background steps. refresh() raises the
 * generation and starts the scan; apply_scan() stores the result and returns character ids, which
 * a second job looks up for apply_character_infos() to merge in. Each step is applied only while
 * its generation is still the latest. A scan is replaced whole through set_scan(), which also
 * decodes new portraits, so a reader that holds an earlier scan keeps it unchanged. Settings
 * changes all pass through update_config(), which saves them and calls refresh() when the settings
 * folder changed.
 */
#include "store/store.hpp"

#include "logging/logging.hpp"
#include "os/path_text.hpp"
#include "tasks/background_job.hpp"

#include <corvel_core/settings/scan.hpp>
#include <corvel_core/support/platform.hpp>
#include <corvel_core/web/esi.hpp>

#include <QByteArray>

#include <utility>

namespace corvel::store {
namespace {

// The constructor and update_config() both derive the path in paths_ from the configuration
// through this, so the two cannot drift apart.
std::optional<std::filesystem::path> eve_path_of(const corvel_core::Config& config)
{
    if (!config.custom_eve_path)
        return std::nullopt;
    return corvel_core::platform::path_from_text(*config.custom_eve_path);
}

// The names and portraits a scan already holds, by character id; a later file of the same id wins.
std::map<std::int64_t, corvel_core::CharacterInfo> known_characters(const corvel_core::ScanResult& scan)
{
    std::map<std::int64_t, corvel_core::CharacterInfo> known;
    for (const auto& server : scan.servers)
        for (const auto& profile : server.profiles)
            for (const auto* files : {&profile.users, &profile.chars})
                for (const auto& file : *files) {
                    // Only character files that already carry their info have something to hand on
                    // to the next scan.
                    if (file.kind != corvel_core::SettingsKind::Char || !file.character)
                        continue;
                    // The map is keyed by number, so a file whose id does not parse as one is left
                    // out.
                    if (const auto id = corvel_core::parse_signed_decimal(file.id))
                        known.insert_or_assign(*id, *file.character);
                }
    return known;
}

// The scan lists one install folder per server; the ones it passed over go to the log, for a player who wonders
// where the accounts of an old install went. Each once a run: every rescan finds them again.
void log_older_installs(const corvel_core::ScanResult& scan, std::unordered_set<std::string>& logged)
{
    for (const auto& server : scan.servers)
        for (const auto& older : server.older_installs)
            if (logged.insert(older).second)
                logging::logger(logging::STORE_TARGET)
                    ->info("Passed over the older install folder {} for {}", older, server.path);
}

// A file another user may have planted in a shared folder is left out of every list: said once, since every refresh
// finds it again.
void log_foreign_files(const corvel_core::ScanResult& scan, std::unordered_set<std::string>& logged)
{
    for (const auto& file : scan.foreign_files)
        if (logged.insert(file).second)
            logging::logger(logging::STORE_TARGET)
                ->warn("Left out {}: it lies in a folder other users can write and is not yours", file);
}

// A write cut off by a kill or a power loss was undone by the scan, and what it left tidied away: the player should
// be able to find out why a copy seems not to have happened.
void log_recovered_writes(const corvel_core::ScanResult& scan)
{
    using Outcome = corvel_core::RecoveredWrite::Outcome;
    const auto log = logging::logger(logging::STORE_TARGET);
    // Nothing is remembered between scans here, unlike for older installs and foreign files: an
    // outcome reported again is logged again.
    for (const auto& recovered : scan.recovered_writes)
        switch (recovered.outcome) {
        // What `detail` holds depends on the outcome: the journal's new name for set_aside and
        // foreign, the error for failed, foreign_kept and lock_kept, and the removed entry for
        // lock_cleared. The switch has no default, so an outcome without a case would pass
        // unlogged.
        case Outcome::restored:
            log->warn("Put back the old content of {}, whose write was cut off", recovered.path);
            break;
        case Outcome::untouched:
            log->warn("Found the unstarted write of {} cut off; the file was not touched", recovered.path);
            break;
        case Outcome::superseded:
            log->warn("Left {} as the game saved it after a write of ours was cut off", recovered.path);
            break;
        case Outcome::set_aside:
            log->warn("Left {} as it was rewritten after a write of ours was cut off; its journal is kept as {}",
                      recovered.path, recovered.detail);
            break;
        case Outcome::failed:
            log->warn("Could not put back the old content of {} after a cut-off write: {}", recovered.path,
                      recovered.detail);
            break;
        case Outcome::foreign:
            log->warn("Set aside the journal beside {} as {} without acting on it: another user owns it",
                      recovered.path, recovered.detail);
            break;
        case Outcome::foreign_kept:
            log->warn("Did not act on the journal beside {}, which another user owns, and could not set it aside: {}; "
                      "the file is not written while it stands",
                      recovered.path, recovered.detail);
            break;
        case Outcome::busy:
            log->warn("Left {} for the next scan: a stalled write, or a backup, sync or antivirus program, still holds "
                      "its lock",
                      recovered.path);
            break;
        case Outcome::lock_cleared:
            log->warn("Removed {}, which stood at the name of the lock of {} and was no lock file", recovered.detail,
                      recovered.path);
            break;
        case Outcome::lock_kept:
            log->warn("Could not remove what stands at the name of the lock of {}, which blocks its writes: {}",
                      recovered.path, recovered.detail);
            break;
        }
    for (const auto& staged : scan.swept_staged_files)
        log->info("Removed {}, the temporary file of a cut-off write", staged);
    for (const auto& staged : scan.busy_staged_files)
        log->warn("Left {} for the next scan: a write that seems stalled still holds its lock", staged);
}

// A settings folder that exists but shows nothing: the log says why, once until the reason changes, since every
// refresh finds it again.
void log_empty_reason(const corvel_core::ScanResult& scan, std::optional<corvel_core::EmptyRootReason>& logged)
{
    using Kind = corvel_core::EmptyRootReason::Kind;
    if (scan.empty_reason == logged)
        return;
    // Stored even when there is no reason, which forgets the last one: the same reason in two
    // scans running is logged once, but with a scan without a reason in between it is logged
    // twice.
    logged = scan.empty_reason;
    if (!logged)
        return;
    const auto log = logging::logger(logging::STORE_TARGET);
    switch (logged->kind) {
    case Kind::no_install_folder:
        log->warn("Found no settings: {} holds no install folder of a game server", logged->path);
        break;
    case Kind::no_profile_folder:
        log->warn("Found no settings: the install folder {} holds no settings_ folder", logged->path);
        break;
    case Kind::unreadable_folder:
        log->warn("Found no settings: the install folder {} could not be listed: {}", logged->path, logged->detail);
        break;
    }
}

} // namespace

// eve_path_of() must read `config` before it is moved from. Members are initialised in the order
// of their declaration, so paths_ has to stay declared ahead of config_.
Store::Store(std::filesystem::path data_dir, corvel_core::Config config, StoreJobs jobs, QObject* parent)
    : QObject(parent), paths_{std::move(data_dir), eve_path_of(config)}, config_(std::move(config)),
      jobs_(std::move(jobs))
{
    // Nobody can be connected yet, so the first changed() goes unheard; a view created later has
    // to read loading() for itself.
    refresh();
}

std::optional<QImage> Store::portrait(const std::string& id) const
{
    const auto found = portraits_.find(id);
    if (found == portraits_.end())
        return std::nullopt;
    return found->second;
}

QWidget* Store::editor_window(const std::string& path) const
{
    // Entries are not removed when a window closes: the QPointer turns null once the window is
    // destroyed, so a stale entry reads like a missing one.
    const auto found = editor_windows_.find(path);
    return found == editor_windows_.end() ? nullptr : found->second.data();
}

void Store::register_editor_window(const std::string& path, QWidget* window)
{
    editor_windows_.insert_or_assign(path, QPointer<QWidget>(window));
}

void Store::refresh()
{
    // Announced before the job starts, so views can show that a scan is under way; the previous
    // scan stays readable meanwhile.
    loading_ = true;
    emit changed();
    // A scan already running on a worker cannot be stopped; bumping the generation makes its result be dropped.
    const auto generation = ++generation_;
    // The worker gets its own copies of the job and the paths, since update_config() may replace
    // paths_ while the scan runs.
    tasks::run_job(
        *this, [scan = jobs_.scan, paths = paths_] { return scan(paths); },
        [generation](Store& store, corvel_core::Result<corvel_core::ScanResult> result) {
            // With refresh 4 still running when refresh 5 starts, scan 4 ends with 4 against 5 and
            // is dropped before it touches anything, so loading_ stays true until scan 5 is
            // applied.
            if (generation != store.generation_)
                return;
            auto ids = store.apply_scan(std::move(result));
            if (ids.empty())
                return;
            // The fetch keeps the generation of its scan, so names that arrive after a newer
            // refresh began are dropped too. loading_ is already false by now: it covers the scan,
            // not the fetch.
            tasks::run_job(
                store, [fetch = store.jobs_.fetch_characters, ids = std::move(ids)] { return fetch(ids); },
                [generation](Store& store, const std::map<std::int64_t, corvel_core::CharacterInfo>& infos) {
                    if (generation == store.generation_)
                        store.apply_character_infos(infos);
                });
        });
}

std::vector<std::int64_t> Store::apply_scan(corvel_core::Result<corvel_core::ScanResult> result)
{
    // Cleared ahead of the signals, so a slot that asks loading() sees the finished state.
    loading_ = false;
    std::vector<std::int64_t> ids;
    if (!result) {
        // When the very first scan fails an empty one takes its place, so scan() is no longer null
        // from here on. A later failure leaves the last good scan standing. Either way no ids are
        // returned and no fetch follows.
        if (!scan_)
            set_scan({});
        emit store_event(StoreEvent::load_failed(std::move(result.error())));
    }
    else {
        auto scan = std::move(*result);
        log_older_installs(scan, logged_older_installs_);
        log_recovered_writes(scan);
        log_foreign_files(scan, logged_foreign_files_);
        log_empty_reason(scan, logged_empty_reason_);
        // Merged before the new scan is published; otherwise names already shown would vanish at
        // each rescan until the fetch came back.
        if (scan_)
            corvel_core::apply_character_info(scan, known_characters(*scan_));
        // Has to come before the move into set_scan(), which empties the local scan.
        ids = corvel_core::player_character_ids(scan);
        set_scan(std::move(scan));
        emit store_event(StoreEvent::refreshed());
    }
    emit changed();
    return ids;
}

void Store::apply_character_infos(const std::map<std::int64_t, corvel_core::CharacterInfo>& infos)
{
    if (!scan_)
        return;
    // Views may still hold the current scan, which is const, so the infos go into a copy that then
    // takes its place.
    auto merged = *scan_;
    corvel_core::apply_character_info(merged, infos);
    set_scan(std::move(merged));
    emit changed();
}

void Store::set_scan(corvel_core::ScanResult scan)
{
    for (const auto& server : scan.servers)
        for (const auto& profile : server.profiles)
            for (const auto* files : {&profile.users, &profile.chars})
                for (const auto& file : *files) {
                    // A portrait is decoded once per file id: later bytes for the same id do not
                    // replace it, and an image that failed to decode is kept as a null one.
                    if (!file.character || !file.character->portrait || portraits_.contains(file.id))
                        continue;
                    const auto& bytes = *file.character->portrait;
                    const auto data =
                        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
                    portraits_.emplace(file.id, QImage::fromData(data, "JPEG"));
                }
    scan_ = std::make_shared<const corvel_core::ScanResult>(std::move(scan));
}

corvel_core::Result<void> Store::update_config(const std::function<void(corvel_core::Config&)>& change)
{
    // Copied before the change so the two can be compared: setting the same folder again saves the
    // file but starts no rescan.
    const auto previous_path = config_.custom_eve_path;
    change(config_);
    const auto saved = corvel_core::save_config(config_, corvel_core::settings_json_path(paths_.data_dir));
    if (config_.custom_eve_path != previous_path) {
        // Must be replaced before refresh(), which copies paths_ into its job. This happens even
        // when the save failed, since the configuration in memory already names the new folder.
        paths_ = corvel_core::AppPaths{paths_.data_dir, eve_path_of(config_)};
        refresh();
    }
    if (saved && saved->set_aside)
        // Checked in the condition, through the Result's operator->, which the check does not follow.
        emit file_set_aside(os::qt_text(*saved->set_aside), // NOLINT(bugprone-unchecked-optional-access)
                            saved->set_aside_reason);
    emit changed();
    // Comes after the signals, so views also learn of a change that could not be saved.
    if (!saved)
        return std::unexpected(saved.error());
    return {};
}

corvel_core::Result<void> Store::set_custom_eve_path(std::string path)
{
    // `path` is moved from inside the change, which works because update_config() runs it exactly
    // once, before it returns.
    return update_config([&](corvel_core::Config& config) { config.custom_eve_path = std::move(path); });
}

corvel_core::Result<void> Store::reset_custom_eve_path()
{
    return update_config([](corvel_core::Config& config) { config.custom_eve_path.reset(); });
}

corvel_core::Result<void> Store::set_drone_group_pattern(std::optional<std::string> pattern)
{
    return update_config([&](corvel_core::Config& config) { config.drone_group_pattern = std::move(pattern); });
}

corvel_core::Result<void> Store::set_theme(std::optional<corvel_core::ThemePreference> theme)
{
    return update_config([&](corvel_core::Config& config) { config.theme = theme; });
}

corvel_core::Result<void> Store::set_locale(std::string locale)
{
    return update_config([&](corvel_core::Config& config) { config.locale = std::move(locale); });
}

corvel_core::Result<void> Store::toggle_auto_backup()
{
    // Flips the value in memory, not one read back from the file, so it also builds on a change
    // whose save failed.
    return update_config([](corvel_core::Config& config) { config.auto_backup = !config.auto_backup; });
}

StoreJobs library_jobs(const corvel_core::WebEndpoints& endpoints)
{
    StoreJobs jobs;
    jobs.scan = [](const corvel_core::AppPaths& paths) { return corvel_core::scan_settings(paths); };
    // The endpoints are captured by copy: the job runs long after this call, when a temporary
    // passed in would be gone.
    jobs.fetch_characters = [endpoints](const std::vector<std::int64_t>& ids) {
        const auto fetched = corvel_core::fetch_characters(ids, endpoints);
        return std::map<std::int64_t, corvel_core::CharacterInfo>(fetched.begin(), fetched.end());
    };
    return jobs;
}

} // namespace corvel::store
