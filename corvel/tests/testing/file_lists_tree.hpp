#pragma once

#include "corvel/tests/testing/app_state.hpp"
#include "corvel/tests/testing/jpeg_portrait.hpp"
#include "corvel/tests/testing/loopback_web.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "main_view/main_view.hpp"
#include "main_window/main_window.hpp"
#include "store/global_store.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"

#include "corvel-core/tests/testing/scoped_clock.hpp"
#include "corvel-core/tests/testing/settings_tree.hpp"

#include <corvel_core/settings/scan.hpp>
#include <corvel_core/support/clock.hpp>

#include <gtest/gtest.h>

#include <QTest>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace corvel::testing {

// The settings root of a player with several accounts, under a temporary folder, and the main window over it.
// Tranquility has the profiles "Default" and "main" (the account 1001 in both, aliased "Main account"), player
// characters whose names, corporations and JPEG portraits the fetch finds, a character aliased but never
// fetched, two accounts whose aliases differ only in case, and prefs.ini with bracket text on; Singularity and Serenity
// one profile each; two backups. The clock is pinned, and every file's age is fixed relative to it. Nothing leaves the
// machine: the character fetch is a fixed answer and every web service a loopback server.
class FileListsTree {
public:
    static constexpr std::int64_t NOW = 1'700'000'000;
    static constexpr const char* TRANQUILITY = "c_eve_sharedcache_tq_tranquility";
    static constexpr const char* SINGULARITY = "c_eve_sharedcache_sisi_singularity";
    static constexpr const char* SERENITY = "c_eve_sharedcache_serenity";

    FileListsTree()
    {
        (void)qt_application();
        using corvel_core::SettingsKind;
        add(TRANQUILITY, "Default", SettingsKind::User, "1001", 3 * 3600);
        add(TRANQUILITY, "Default", SettingsKind::User, "1002", 5 * 86400);
        add(TRANQUILITY, "Default", SettingsKind::User, "1004", 6 * 86400);
        add(TRANQUILITY, "Default", SettingsKind::User, "1005", 7 * 86400);
        add(TRANQUILITY, "Default", SettingsKind::Char, "91000001", 2 * 3600);
        add(TRANQUILITY, "Default", SettingsKind::Char, "91000002", 7200 + 600);
        add(TRANQUILITY, "Default", SettingsKind::Char, "91000005", 8 * 86400);
        add(TRANQUILITY, "Default", SettingsKind::Char, "91000006", 9 * 86400);
        add(TRANQUILITY, "Default", SettingsKind::Char, "91000007", 10 * 86400);
        add(TRANQUILITY, "Default", SettingsKind::Char, "95000003", 30);
        add(TRANQUILITY, "main", SettingsKind::User, "1001", 86400);
        add(TRANQUILITY, "main", SettingsKind::User, "1003", 90 * 60);
        add(TRANQUILITY, "main", SettingsKind::Char, "91000004", 4 * 86400);
        add(SINGULARITY, "Default", SettingsKind::User, "2001", 3600);
        add(SINGULARITY, "Default", SettingsKind::Char, "92000001", 3600);
        add(SERENITY, "Default", SettingsKind::User, "3001", 3600);
        tree.write(std::filesystem::path(TRANQUILITY) / "settings_Default" / "prefs.ini",
                   "windowMode=1\nbracketsAlwaysShowShipText=1\n");
        backup("before-raid_char_91000001_" + std::to_string(NOW - 86400) + ".bak");
        backup("weekly_user_1001_" + std::to_string(NOW - 2 * 86400) + ".bak");
        std::filesystem::create_directories(tree.data_dir());
        write_aliases(R"({"1001": "Main account", "1003": "main ACCOUNT", "95000003": "Alt hauler"})");
    }

    ~FileListsTree()
    {
        window.reset();
        store.reset();
        // The Store's jobs may still be running on the pool and read the tree.
        corvel::tasks::job_pool().waitForDone();
    }

    FileListsTree(const FileListsTree&) = delete;
    FileListsTree& operator=(const FileListsTree&) = delete;

    // The path of a settings file of the tree.
    std::string file(const char* install, const char* profile, corvel_core::SettingsKind kind, const char* id) const
    {
        return (tree.root() / install / ("settings_" + std::string(profile)) /
                ("core_" + std::string(corvel_core::kind_word(kind)) + "_" + id + ".dat"))
            .string();
    }

    void write_aliases(const std::string& json) const
    {
        std::ofstream(tree.data_dir() / "aliases.json", std::ios::binary) << json;
    }

    // Publishes a Store over the tree, opens the main window and waits for the first scan and fetch.
    main_window::MainWindow& open()
    {
        corvel_core::Config config;
        config.custom_eve_path = tree.root().string();
        store = std::make_unique<store::Store>(tree.data_dir(), config, jobs());
        store::set_global_store(*store);
        window = std::make_unique<main_window::MainWindow>(web.endpoints());
        window->show();
        wait_for_scan();
        return *window;
    }

    // Waits until the running refresh has ended, its characters are merged in and the view has synced with it.
    void wait_for_scan() const
    {
        if (!QTest::qWaitFor([this] { return store->scan() && !store->loading() && store->portrait("91000001"); },
                             10000))
            ADD_FAILURE() << "the scan and the character fetch did not end";
        run_queued_work();
    }

    main_view::MainView& view() const { return window->view(); }

    corvel_core::testing::ScopedClock clock = corvel_core::testing::ScopedClock::at_unix_seconds(NOW);
    // For the tests that apply a theme.
    KeptAppState kept_state;
    corvel_core::testing::SettingsTree tree;
    LoopbackWeb web;
    std::unique_ptr<store::Store> store;
    std::unique_ptr<main_window::MainWindow> window;

private:
    void add(const char* install, const char* profile, corvel_core::SettingsKind kind, const char* id,
             std::int64_t age_seconds) const
    {
        const auto path = tree.add_file(install, profile, kind, id);
        set_age(path, age_seconds);
    }

    void backup(const std::string& name) const
    {
        const auto bytes = corvel_core::testing::settings_bytes(corvel_core::testing::sample_settings());
        tree.write(std::filesystem::path(TRANQUILITY) / "settings_Default" / "backups" / name,
                   std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    static void set_age(const std::filesystem::path& path, std::int64_t age_seconds)
    {
        const auto when = std::chrono::system_clock::from_time_t(static_cast<std::time_t>(NOW - age_seconds));
        std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(when));
    }

    static store::StoreJobs jobs()
    {
        store::StoreJobs jobs;
        jobs.scan = [](const corvel_core::AppPaths& paths) { return corvel_core::scan_settings(paths); };
        jobs.fetch_characters = [](const std::vector<std::int64_t>& ids) {
            const std::map<std::int64_t, corvel_core::CharacterInfo> known{
                {91000001, {"Aria Voss", "Voss Industries", jpeg_portrait(QColor(200, 60, 60))}},
                {91000002, {"Kestrel Dane", "Dane Salvage Cooperative", jpeg_portrait(QColor(60, 120, 200))}},
                {91000004, {"Zed Rho", std::nullopt, jpeg_portrait(QColor(60, 180, 90))}},
                {91000005, {"Mira Sol", "Voss Industries", jpeg_portrait(QColor(220, 160, 40))}},
                {91000006, {"Orin Task", "Dane Salvage Cooperative", jpeg_portrait(QColor(40, 160, 160))}},
                {91000007, {"Tess Varn", std::nullopt, jpeg_portrait(QColor(120, 120, 120))}},
                {92000001, {"Sisi Pilot", "Test Wing", jpeg_portrait(QColor(150, 90, 200))}},
            };
            std::map<std::int64_t, corvel_core::CharacterInfo> found;
            for (const auto id : ids)
                if (const auto info = known.find(id); info != known.end())
                    found.insert(*info);
            return found;
        };
        return jobs;
    }
};

} // namespace corvel::testing
