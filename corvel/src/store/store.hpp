#pragma once

#include "store/store_event.hpp"

#include <corvel_core/settings/config.hpp>
#include <corvel_core/settings/model.hpp>
#include <corvel_core/settings/paths.hpp>
#include <corvel_core/support/result.hpp>
#include <corvel_core/web/endpoints.hpp>

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace corvel::store {

// The two background jobs of a refresh. Each runs on a worker thread and sees only its own arguments.
struct StoreJobs {
    std::function<corvel_core::Result<corvel_core::ScanResult>(const corvel_core::AppPaths&)> scan;
    std::function<std::map<std::int64_t, corvel_core::CharacterInfo>(const std::vector<std::int64_t>&)>
        fetch_characters;
};

// The library's scan of the settings folders and its fetch of character names and portraits from `endpoints`.
StoreJobs library_jobs(const corvel_core::WebEndpoints& endpoints = {});

// The application state: folders, configuration, the last scan with fetched names and portraits, the open editor
// windows and whether a refresh's scan is outstanding. Lives on the UI thread; views connect to changed() and
// store_event().
class Store final : public QObject {
    Q_OBJECT

public:
    // Takes the application folder and the loaded configuration, and starts the first refresh at once.
    Store(std::filesystem::path data_dir, corvel_core::Config config, StoreJobs jobs = library_jobs(),
          QObject* parent = nullptr);

    const corvel_core::AppPaths& paths() const { return paths_; }
    const corvel_core::Config& config() const { return config_; }
    // The last scan (shared, never changed in place); null until the first refresh's scan ended.
    std::shared_ptr<const corvel_core::ScanResult> scan() const { return scan_; }
    bool loading() const { return loading_; }

    // The portrait built for a settings-file id, or absent. The image is null when its bytes did not decode.
    std::optional<QImage> portrait(const std::string& id) const;

    // The editor window last registered for a settings-file path; null when none or it was closed.
    QWidget* editor_window(const std::string& path) const;
    // Remembers `window` as the editor of `path`, replacing an earlier one. Does not notify.
    void register_editor_window(const std::string& path, QWidget* window);

    // Rescans in the background, then fetches the characters found. Only the latest refresh reaches the Store:
    // results of earlier ones still running are dropped.
    void refresh();

    // Settings changes: each changes the configuration in memory, writes settings.json at once and returns the
    // write's outcome (the change stays in memory when the write fails). Only a change of the custom settings
    // folder rescans. A settings.json that did not parse is moved aside first: file_set_aside() tells where.
    corvel_core::Result<void> set_custom_eve_path(std::string path);
    corvel_core::Result<void> reset_custom_eve_path();
    corvel_core::Result<void> set_drone_group_pattern(std::optional<std::string> pattern);
    corvel_core::Result<void> set_theme(std::optional<corvel_core::ThemePreference> theme);
    corvel_core::Result<void> set_locale(std::string locale);
    corvel_core::Result<void> toggle_auto_backup();

    // Takes a scan job's result: stores a new scan (carrying over the names and portraits already known) or keeps
    // the old one on an error, emits the event and notifies. Result: the character ids to fetch next.
    std::vector<std::int64_t> apply_scan(corvel_core::Result<corvel_core::ScanResult> result);
    // Merges fetched characters into a copy of the scan and notifies, without an event.
    void apply_character_infos(const std::map<std::int64_t, corvel_core::CharacterInfo>& infos);

signals:
    void changed();
    void store_event(const corvel::store::StoreEvent& event);
    // A settings.json that did not parse, or was too large, was moved to `path` before a settings change was written
    // over it.
    void file_set_aside(const QString& path, corvel_core::SetAsideReason reason);

private:
    void set_scan(corvel_core::ScanResult scan);
    corvel_core::Result<void> update_config(const std::function<void(corvel_core::Config&)>& change);

    corvel_core::AppPaths paths_;
    corvel_core::Config config_;
    StoreJobs jobs_;
    std::uint64_t generation_ = 0; // the latest refresh; a finishing job of any other is dropped
    std::unordered_map<std::string, QImage> portraits_;
    std::unordered_map<std::string, QPointer<QWidget>> editor_windows_;
    std::shared_ptr<const corvel_core::ScanResult> scan_;
    std::unordered_set<std::string> logged_older_installs_;
    std::unordered_set<std::string> logged_foreign_files_;
    std::optional<corvel_core::EmptyRootReason> logged_empty_reason_;
    bool loading_ = false;
};

} // namespace corvel::store
