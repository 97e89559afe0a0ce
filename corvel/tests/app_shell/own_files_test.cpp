// Every file of Corvel's own, as the registry lists them, made a named pipe and then a folder: the path that opens it
// refuses it at once, says why in the log or a toast, and changes no other file.
#include "archive/archive_export_action.hpp"
#include "corvel/tests/testing/main_window_tree.hpp"
#include "drone_groups/open_drone_groups.hpp"
#include "file_lists/alias_editing.hpp"
#include "instance/single_instance.hpp"
#include "logging/logging.hpp"
#include "os/own_files.hpp"
#include "share/share_files.hpp"

#include "corvel-core/tests/testing/named_pipe.hpp"

#include <corvel_core/share/share.hpp>
#include <corvel_core/support/platform.hpp>

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::MainWindowOnTree;

constexpr const char* log_child_variable = "CORVEL_OWN_FILES_LOG";

// The log's set-up, which runs once per process, in a process of its own: says on standard error why the log file
// at the variable's path cannot be written.
TEST(OwnFilesChild, SetsUpTheLog)
{
    const char* log_file = std::getenv(log_child_variable);
    if (log_file == nullptr)
        GTEST_SKIP() << "only run as a child of the registry's walk";
    logging::init_logging(log_file);
    std::_Exit(0);
}

// What an opening path told: its log records and toasts, and any reason it handed back.
struct Told {
    std::string text;
};

// The path that opens each file of the registry, on the window's data folder; `path` is where the file stands.
using Opening = std::function<Told(MainWindowOnTree& fixture, const fs::path& path)>;

std::string log_since(std::size_t start)
{
    return testing::read_text(testing::program_log_file()).substr(start);
}

std::string toasts_of(const MainWindowOnTree& fixture)
{
    std::string all;
    for (const auto& toast : fixture.toasts())
        all += toast + "\n";
    return all;
}

std::map<os::OwnFile, Opening> openings()
{
    return {
        {os::OwnFile::instance_lock,
         [](MainWindowOnTree& fixture, const fs::path&) {
             instance::SingleInstance guard(fixture.store().paths().data_dir);
             EXPECT_EQ(guard.start(0ms), instance::SingleInstance::Outcome::Unguarded);
             return Told{guard.unguarded_reason()};
         }},
        {os::OwnFile::instance_socket,
         [](MainWindowOnTree& fixture, const fs::path&) {
             const auto start = testing::read_text(testing::program_log_file()).size();
             instance::SingleInstance running(fixture.store().paths().data_dir);
             EXPECT_EQ(running.start(0ms), instance::SingleInstance::Outcome::Primary);
             // It cannot listen, so a later start cannot be answered: that start ends at once, saying why, instead
             // of asking until its patience is over.
             instance::SingleInstance later(fixture.store().paths().data_dir);
             EXPECT_EQ(later.start(20s), instance::SingleInstance::Outcome::GaveUp);
             running.release();
             return Told{log_since(start) + later.unreachable_reason()};
         }},
        {os::OwnFile::log,
         [](MainWindowOnTree&, const fs::path& path) {
             QProcess child;
             auto environment = QProcessEnvironment::systemEnvironment();
             environment.insert(QString::fromLatin1(log_child_variable), QString::fromStdString(path.string()));
             child.setProcessEnvironment(environment);
             child.start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--gtest_filter=OwnFilesChild.SetsUpTheLog")});
             // A safety net only: the set-up opens nothing that could wait.
             EXPECT_TRUE(child.waitForFinished(60000)) << "the log's set-up hangs";
             if (child.state() != QProcess::NotRunning) {
                 child.kill();
                 child.waitForFinished(5000);
             }
             return Told{child.readAllStandardError().toStdString()};
         }},
        {os::OwnFile::settings,
         [](MainWindowOnTree& fixture, const fs::path&) {
             const auto start = testing::read_text(testing::program_log_file()).size();
             EXPECT_TRUE(fixture.store().toggle_auto_backup());
             fixture.finish_jobs();
             return Told{log_since(start) + toasts_of(fixture)};
         }},
        {os::OwnFile::aliases,
         [](MainWindowOnTree& fixture, const fs::path&) {
             const auto start = testing::read_text(testing::program_log_file()).size();
             file_lists::save_alias_action(fixture.view(), "100", QStringLiteral("Main"));
             fixture.finish_jobs();
             return Told{log_since(start) + toasts_of(fixture)};
         }},
        {os::OwnFile::aliases_lock,
         [](MainWindowOnTree& fixture, const fs::path&) {
             file_lists::save_alias_action(fixture.view(), "100", QStringLiteral("Main"));
             fixture.finish_jobs();
             return Told{toasts_of(fixture)};
         }},
        {os::OwnFile::drone_catalog,
         [](MainWindowOnTree& fixture, const fs::path&) {
             const auto start = testing::read_text(testing::program_log_file()).size();
             drone_groups::refresh_drone_catalog_job(fixture.store().paths().data_dir, fixture.web.endpoints());
             return Told{log_since(start)};
         }},
        {os::OwnFile::archive,
         [](MainWindowOnTree& fixture, const fs::path& path) {
             archive::export_to_path_action(fixture.view(), path);
             fixture.finish_jobs();
             return Told{toasts_of(fixture)};
         }},
        {os::OwnFile::share,
         [](MainWindowOnTree& fixture, const fs::path& path) {
             share::save_share_file(
                 fixture.window(), corvel_core::SharePack::create(corvel_core::SettingsKind::User, std::nullopt), path);
             fixture.finish_jobs();
             return Told{toasts_of(fixture)};
         }},
    };
}

// Every file below the folders, with its content (a folder or a pipe by its kind), except what lies under `mine`.
std::map<std::string, std::string> files_below(const std::vector<fs::path>& folders, const fs::path& mine)
{
    std::map<std::string, std::string> found;
    const auto ours = mine.string();
    for (const auto& folder : folders) {
        std::error_code error;
        for (auto at = fs::recursive_directory_iterator(folder, error);
             !error && at != fs::recursive_directory_iterator(); at.increment(error)) {
            const auto path = at->path().string();
            if (path.starts_with(ours))
                continue;
            const auto type = at->symlink_status(error).type();
            found[path] = type == fs::file_type::regular ? testing::read_text(at->path())
                                                         : "kind " + std::to_string(static_cast<int>(type));
        }
    }
    return found;
}

TEST(OwnFiles, EachIsRefusedAtOnceAsAPipeOrAFolderWithItsReasonToldAndNothingElseChanged)
{
    const auto paths_opened = openings();
    for (const auto& entry : os::own_files) {
        const auto opening = paths_opened.find(entry.file);
        ASSERT_NE(opening, paths_opened.end())
            << "the registry's file " << static_cast<int>(entry.file) << " has no opening path in this test";
#ifdef _WIN32
        // A pipe's name in the system's namespace of pipes, where no file of the user's can stand.
        if (entry.file == os::OwnFile::instance_socket)
            continue;
#endif
        for (const std::string kind : {"named pipe", "folder"}) {
            MainWindowOnTree fixture;
            const testing::TempDir chosen;
            const auto data_dir = fixture.store().paths().data_dir;
            const fs::path path =
                entry.name.empty() && entry.file != os::OwnFile::instance_socket
                    ? chosen.path() / (entry.file == os::OwnFile::archive ? "export.zip" : "pack.cvshare")
                    : os::own_file_path(entry.file, data_dir);
            SCOPED_TRACE(corvel_core::platform::path_text(path) + " as a " + kind);
            fs::create_directories(path.parent_path());
            fs::remove(path); // settings.json, which the window was started on
            std::optional<corvel_core::testing::NamedPipe> pipe;
            if (kind == "named pipe") {
                pipe.emplace(path);
                if (pipe->absent())
                    continue; // no named pipes here
            }
            else {
                fs::create_directories(path / "inside");
            }
            const std::vector<fs::path> elsewhere{fixture.tree.root(), data_dir, chosen.path()};
            const auto before = files_below(elsewhere, path);

            const auto told = opening->second(fixture, path).text;

            const bool set_aside = entry.file == os::OwnFile::settings || entry.file == os::OwnFile::aliases;
            const std::string reason =
                entry.file == os::OwnFile::instance_socket ? "not a socket" : "not a regular file";
            EXPECT_NE(told.find(reason), std::string::npos) << told;
            const fs::path aside = fs::path(path) += ".broken-" + std::to_string(MainWindowOnTree::now);
            if (set_aside) {
                // As a file that does not parse: moved aside, the player told where, a new file written.
                EXPECT_NE(told.find("Unreadable file set aside"), std::string::npos) << told;
                EXPECT_NE(told.find(corvel_core::platform::path_text(aside)), std::string::npos) << told;
                EXPECT_TRUE(fs::is_regular_file(path));
                EXPECT_EQ(fs::symlink_status(aside).type(),
                          kind == "folder" ? fs::file_type::directory : fs::file_type::fifo);
            }
            else {
                const auto now = fs::symlink_status(path).type();
                // The rescan after a save removes a pipe at a lock's name, which would block every save (a folder
                // with something in it stays).
                const bool swept = entry.file == os::OwnFile::aliases_lock && kind == "named pipe";
                EXPECT_EQ(now, swept              ? fs::file_type::not_found
                               : kind == "folder" ? fs::file_type::directory
                                                  : fs::file_type::fifo)
                    << "left as it stood";
            }
            EXPECT_EQ(files_below(elsewhere, path), before) << "another file changed";
            pipe.reset();
            std::error_code ignored;
            fs::remove_all(path, ignored);
            fs::remove_all(aside, ignored);
        }
    }
}

} // namespace
} // namespace corvel
