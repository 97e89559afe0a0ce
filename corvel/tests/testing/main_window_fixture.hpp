#pragma once

#include "corvel/tests/testing/app_state.hpp"
#include "corvel/tests/testing/loopback_web.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "main_view/main_view.hpp"
#include "main_window/main_window.hpp"
#include "store/global_store.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"

#include "corvel-core/tests/testing/scoped_clock.hpp"
#include "corvel-core/tests/testing/settings_tree.hpp"

#include <corvel_core/settings/backups.hpp>
#include <corvel_core/settings/config.hpp>
#include <corvel_core/settings/scan.hpp>

#include <QBuffer>
#include <QImage>

#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace corvel::testing {

// The pinned "now" of the main window tests.
inline constexpr std::int64_t NOW = 1'750'000'000;

// The install folders of the realistic root.
inline constexpr const char* TRANQUILITY = "c_eve_sharedcache_tq_tranquility";
inline constexpr const char* SINGULARITY = "c_eve_sharedcache_sisi_singularity";
inline constexpr const char* SERENITY = "c_eve_sharedcache_serenity";

// One backup file to write: its name, kind, owner id, age in seconds, and where it sits.
struct BackupFile {
    std::string name;
    corvel_core::SettingsKind kind;
    std::string owner_id;
    std::int64_t age;
    std::string install = TRANQUILITY;
    std::string profile = "Default";
};

// Eight backups of both kinds: the two "pre-selective-copy" ones are the automatic backups of one copy (same
// name, same second, two characters), "Alpha" and "alpha" differ only in case, "zeta" belongs to no file.
inline std::vector<BackupFile> eight_backups()
{
    using corvel_core::SettingsKind;
    return {
        {"zeta", SettingsKind::User, "77777", 30},
        {"Before patch", SettingsKind::User, "1002", 5 * 60, TRANQUILITY, "main"},
        {"Alpha", SettingsKind::Char, "90000001", 2 * 3600},
        {"alpha", SettingsKind::User, "1001", 3 * 3600},
        {"pre-selective-copy", SettingsKind::Char, "90000002", 86400},
        {"pre-selective-copy", SettingsKind::Char, "90000003", 86400, TRANQUILITY, "main"},
        {"weekly", SettingsKind::Char, "90000004", 2 * 86400, SINGULARITY},
        {"Mid", SettingsKind::Char, "4001", 10 * 86400, SERENITY},
    };
}

// Holds every scan back while closed.
class ScanGate {
public:
    void close()
    {
        const std::lock_guard lock(mutex_);
        open_ = false;
    }
    void open()
    {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
};

// A realistic settings root in a temporary folder, a Store published as the global store with the library's scan
// of it (held back or failing on request) and a fixed character fetch, and the real main window against a
// loopback web server.
class MainWindowFixture {
public:
    MainWindowFixture() { (void)qt_application(); }
    ~MainWindowFixture()
    {
        gate.open();
        if (window)
            window->drone_catalog_job().waitForFinished();
        window.reset();
        store.reset();
        // No scan may still run over the folders and the gate about to go.
        corvel::tasks::job_pool().waitForDone();
    }

    // Tranquility with profiles "Default" and "main", Singularity and Serenity, account and character files, the
    // alias "Main account" for account 1001, and `backups`.
    void build_realistic_root(const std::vector<BackupFile>& backups = eight_backups())
    {
        using corvel_core::SettingsKind;
        tree.add_file(TRANQUILITY, "Default", SettingsKind::User, "1001");
        tree.add_file(TRANQUILITY, "Default", SettingsKind::Char, "90000001");
        tree.add_file(TRANQUILITY, "Default", SettingsKind::Char, "90000002");
        tree.add_file(TRANQUILITY, "main", SettingsKind::User, "1002");
        tree.add_file(TRANQUILITY, "main", SettingsKind::Char, "90000003");
        tree.add_file(SINGULARITY, "Default", SettingsKind::User, "2001");
        tree.add_file(SINGULARITY, "Default", SettingsKind::Char, "90000004");
        tree.add_file(SERENITY, "Default", SettingsKind::User, "3001");
        tree.add_file(SERENITY, "Default", SettingsKind::Char, "4001");
        set_alias("1001", "Main account");
        for (const auto& backup : backups)
            add_backup(backup);
    }

    std::filesystem::path add_backup(const BackupFile& backup)
    {
        const auto name = corvel_core::backup_file_name(backup.name, backup.kind, backup.owner_id,
                                                        static_cast<std::uint64_t>(NOW - backup.age));
        return tree.write(std::filesystem::path(backup.install) / ("settings_" + backup.profile) / "backups" / name,
                          "backup");
    }

    std::filesystem::path backup_path(const BackupFile& backup) const
    {
        return tree.root() / backup.install / ("settings_" + backup.profile) / "backups" /
               corvel_core::backup_file_name(backup.name, backup.kind, backup.owner_id,
                                             static_cast<std::uint64_t>(NOW - backup.age));
    }

    void set_alias(const std::string& id, const std::string& alias)
    {
        aliases[id] = alias;
        std::string json = "{";
        for (const auto& [key, value] : aliases)
            json.append(json.size() > 1 ? ", \"" : "\"").append(key).append("\": \"").append(value).append("\"");
        std::filesystem::create_directories(tree.data_dir());
        std::ofstream(tree.data_dir() / "aliases.json") << json << "}";
    }

    // The Store (its first scan starts at once) and the shown main window, resized to `size` (none: the size it
    // picks itself).
    void open_window(std::optional<QSize> size = QSize(1000, 700))
    {
        corvel_core::Config config;
        config.custom_eve_path = tree.root().string();
        store = std::make_unique<store::Store>(tree.data_dir(), std::move(config), jobs());
        store::set_global_store(*store);
        window = std::make_unique<main_window::MainWindow>(web.endpoints());
        if (size)
            window->resize(*size);
        window->show();
    }

    main_view::MainView& view() const { return window->view(); }

    store::StoreJobs jobs()
    {
        store::StoreJobs jobs;
        jobs.scan = [this](const corvel_core::AppPaths& paths) -> corvel_core::Result<corvel_core::ScanResult> {
            gate.wait();
            {
                const std::lock_guard lock(failure_mutex);
                if (failure)
                    return std::unexpected(*failure);
            }
            return corvel_core::scan_settings(paths);
        };
        jobs.fetch_characters = [](const std::vector<std::int64_t>& ids) {
            static const std::map<std::int64_t, std::pair<std::string, std::string>> people = {
                {90000001, {"Aria Voss", "Stellar Couriers"}},
                {90000002, {"Kestrel Dane", "Stellar Couriers"}},
                {90000003, {"Mira Okonkwo", "Deep Core Mining"}},
                {90000004, {"Test Pilot", "Test Corp"}},
            };
            std::map<std::int64_t, corvel_core::CharacterInfo> found;
            for (const auto id : ids)
                if (const auto person = people.find(id); person != people.end())
                    found[id] = corvel_core::CharacterInfo{person->second.first, person->second.second,
                                                           portrait(static_cast<int>(id % 7))};
            return found;
        };
        return jobs;
    }

    void fail_scans_with(std::optional<std::string> text)
    {
        const std::lock_guard lock(failure_mutex);
        failure = std::move(text);
    }

    // A small JPEG portrait in one of a few colours.
    static std::shared_ptr<const std::vector<std::uint8_t>> portrait(int shade)
    {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((shade * 50) % 360, 140, 200));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        return std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
    }

    // For the tests that apply a theme or change the language.
    KeptAppState kept_state;
    corvel_core::testing::SettingsTree tree;
    corvel_core::testing::ScopedClock clock = corvel_core::testing::ScopedClock::at_unix_seconds(NOW);
    LoopbackWeb web;
    ScanGate gate;
    std::map<std::string, std::string> aliases;
    std::mutex failure_mutex;
    std::optional<std::string> failure;
    std::unique_ptr<store::Store> store;
    std::unique_ptr<main_window::MainWindow> window;
};

} // namespace corvel::testing
