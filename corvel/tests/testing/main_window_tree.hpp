#pragma once

#include "app_shell.hpp"
#include "corvel/tests/testing/app_state.hpp"
#include "corvel/tests/testing/eventually.hpp"
#include "corvel/tests/testing/loopback_web.hpp"
#include "corvel/tests/testing/program_log.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/shown_toasts.hpp"
#include "corvel/tests/testing/temp_dir.hpp"
#include "editor/editor_window.hpp"
#include "main_view/main_view.hpp"
#include "main_window/main_window.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"

#include <corvel_core/settings/backups.hpp>
#include <corvel_core/settings/document.hpp>
#include <corvel_core/settings/paths.hpp>
#include <corvel_core/support/file_io.hpp>
#include <corvel_core/support/platform.hpp>

#include "corvel-core/tests/testing/failing_paths.hpp"
#include "corvel-core/tests/testing/scoped_clock.hpp"
#include "corvel-core/tests/testing/scoped_environment.hpp"
#include "corvel-core/tests/testing/settings_tree.hpp"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace corvel::testing {

// The main window on a settings root of one Tranquility install with two profiles, run with the real scan, a
// character fetch that finds nothing (loopback only) and the library clock pinned:
//   settings_Default: accounts 100, 101 and 102, characters 90000001 and 90000002;
//   settings_Alt:     account 200, character 90000003;
//   settings_Default/backups: "named_user_100" (2 h old), "pre-selective-copy_user_100" (1 h old) and
//   "pre-selective-copy_char_100" (1 h old: a character backup whose id equals an account's).
// Every file holds a ui section whose entries tell the files apart (see settings_of).
// Logs to the program's one log file, made before any test points the temporary folder elsewhere.
class LogFile {
public:
    LogFile() { (void)program_log_file(); }

    // The ERROR lines written to the log so far.
    static std::vector<std::string> error_lines()
    {
        std::vector<std::string> errors;
        for (auto& line : lines_of(read_text(program_log_file())))
            if (line.starts_with("[ERROR"))
                errors.push_back(line);
        return errors;
    }
};

class MainWindowOnTree : public LogFile {
public:
    static constexpr std::int64_t now = 1'700'000'000;
    static constexpr const char* install = "c_eve_sharedcache_tq_tranquility";

    MainWindowOnTree()
    {
        (void)qt_application();
        for (const auto& [profile, kind, id] : files_to_make())
            (void)tree.add_file(install, profile, kind, id, settings_of(id));
        add_backup("Default", "named", corvel_core::SettingsKind::User, "100", now - 7200);
        add_backup("Default", "pre-selective-copy", corvel_core::SettingsKind::User, "100", now - 3600);
        add_backup("Default", "pre-selective-copy", corvel_core::SettingsKind::Char, "100", now - 3600);
        write_config(true);
        shell = std::make_unique<AppShell>(corvel_core::app_data_dir(), web.endpoints());
        wait_for_scan();
    }

    ~MainWindowOnTree()
    {
        while (auto* open = QApplication::activeModalWidget())
            delete open;
        // The editors the row menus opened outlive the shell: a later test would find them open.
        std::vector<QPointer<QWidget>> editors;
        for (auto* top : QApplication::topLevelWidgets())
            if (qobject_cast<editor::EditorWindow*>(top) != nullptr)
                editors.emplace_back(top);
        for (const auto& editor : editors)
            delete editor.data();
        tasks::wait_for_write_jobs();
    }

    // The settings of a file of that id: its own value under one key of every group, and one key of no group.
    static corvel_core::Json settings_of(const std::string& id)
    {
        const auto value = [&](int salt) {
            return corvel_core::Json{
                {"tuple", corvel_core::Json::array({"long:133485408000000000", std::stoll(id) % 100000 * 10 + salt})}};
        };
        return corvel_core::Json{{"bytes:ui", corvel_core::Json{{"bytes:probescanning.range", value(1)},
                                                                {"bytes:camera_offset", value(2)},
                                                                {"bytes:neocomButtonRawData", value(3)},
                                                                {"bytes:InfoPanelModes_x", value(4)},
                                                                {"bytes:other", value(5)}}},
                                 {"bytes:overview", value(6)},
                                 {"bytes:windows", value(7)}};
    }

    main_window::MainWindow& window() const { return shell->main_window(); }
    main_view::MainView& view() const { return window().view(); }
    store::Store& store() const { return shell->store(); }
    std::shared_ptr<const corvel_core::ScanResult> scan() const { return store().scan(); }

    std::filesystem::path file(const std::string& profile, corvel_core::SettingsKind kind, const std::string& id) const
    {
        return tree.profile(install, profile) /
               (std::string("core_") + (kind == corvel_core::SettingsKind::User ? "user_" : "char_") + id + ".dat");
    }
    std::filesystem::path backups_folder(const std::string& profile) const
    {
        return tree.profile(install, profile) / "backups";
    }

    // The scan's record of a settings file or of a backup, by path; fails the test when there is none.
    corvel_core::SettingsFile record(const std::filesystem::path& path) const
    {
        for (const auto& server : scan()->servers)
            for (const auto& profile : server.profiles)
                for (const auto* files : {&profile.users, &profile.chars})
                    for (const auto& found : *files)
                        if (std::filesystem::path(found.path) == path)
                            return found;
        ADD_FAILURE() << "no settings file " << path;
        return {};
    }
    corvel_core::BackupEntry backup(const std::string& file_name) const
    {
        for (const auto& found : scan()->backups)
            if (std::filesystem::path(found.path).filename() == file_name)
                return found;
        ADD_FAILURE() << "no backup " << file_name;
        return {};
    }

    void write_config(bool auto_backup) const
    {
        // Through the JSON library, which escapes the backslashes of a Windows path.
        const corvel_core::Json config{{"customEvePath", corvel_core::platform::path_text(tree.root())},
                                       {"autoBackup", auto_backup}};
        write_text(corvel_core::app_data_dir() / "settings.json", config.dump());
    }

    // Rescans and waits until the scan is in.
    void rescan()
    {
        store().refresh();
        wait_for_scan();
    }
    // The shell builds the window's panes after its first frame: waits for them too, then for the view's sync with
    // the scan (a queued call builds the rows) and for the jobs the start-up ran.
    void wait_for_scan() const
    {
        ASSERT_EVENTUALLY_WITHIN(window().assembled() && !store().loading() && store().scan(), 10000);
        run_queued_work();
    }

    // Waits until every job ended and its result was handled, and what the last input and the results queued ran
    // (a closed dialog gives the focus back with a queued call).
    void finish_jobs() const
    {
        run_queued_work();
        wait_for_scan();
    }

    // The toasts shown so far, as "kind: title / message".
    std::vector<std::string> toasts() const
    {
        std::vector<std::string> shown;
        for (const auto& toast : shown_toasts(window()))
            shown.push_back((toast.kind + ": " + toast.line()).toStdString());
        return shown;
    }

    // The files of a folder by name, sorted.
    static std::vector<std::string> names_in(const std::filesystem::path& folder)
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            names.push_back(entry.path().filename().string());
        std::ranges::sort(names);
        return names;
    }

    // The app shell sets up the kit, its theme and its locale for the whole process.
    KeptAppState kept_state;
    corvel_core::testing::ScopedEnvironment environment;
    corvel_core::testing::SettingsTree tree;
    corvel_core::testing::ScopedClock clock = corvel_core::testing::ScopedClock::at_unix_seconds(now);
    LoopbackWeb web;
    std::unique_ptr<AppShell> shell;

    // Writes a backup of `kind` and owner `id` named `name`, made at `created`, into the profile's backups folder.
    void add_backup(const std::string& profile, const std::string& name, corvel_core::SettingsKind kind,
                    const std::string& id, std::int64_t created) const
    {
        const auto bytes = corvel_core::testing::settings_bytes(settings_of(id == "100" ? "7" : id));
        tree.write(std::filesystem::path(install) / ("settings_" + profile) / "backups" /
                       corvel_core::backup_file_name(name, kind, id, static_cast<std::uint64_t>(created)),
                   std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

private:
    struct FileToMake {
        const char* profile;
        corvel_core::SettingsKind kind;
        const char* id;
    };
    static std::vector<FileToMake> files_to_make()
    {
        using corvel_core::SettingsKind;
        return {{"Default", SettingsKind::User, "100"},      {"Default", SettingsKind::User, "101"},
                {"Default", SettingsKind::User, "102"},      {"Default", SettingsKind::Char, "90000001"},
                {"Default", SettingsKind::Char, "90000002"}, {"Alt", SettingsKind::User, "200"},
                {"Alt", SettingsKind::Char, "90000003"}};
    }
};

} // namespace corvel::testing
