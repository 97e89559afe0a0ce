// Every failure toast names the file or folder it concerns and the library's reason in the system's own words,
// whose wording differs between systems: each case compares with what the library reports for the same call.

#include "backups/create_backup.hpp"
#include "confirmations/open_confirmations.hpp"
#include "corvel/tests/testing/main_window_tree.hpp"
#include "drone_groups/open_drone_groups.hpp"
#include "file_lists/alias_editing.hpp"
#include "file_lists/bracket_text_action.hpp"
#include "main_view/main_view.hpp"

#include "corvel-core/tests/testing/failing_paths.hpp"
#include <corvel_core/sections/confirmations.hpp>
#include <corvel_core/sections/drone_groups.hpp>
#include <corvel_core/settings/aliases.hpp>
#include <corvel_core/settings/prefs.hpp>

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace corvel::main_window {
namespace {

using corvel_core::SettingsKind;
using testing::MainWindowOnTree;

// The toast line the fixture records for a failure: the title, then the place and the reason.
std::string failure_line(const std::string& title, const std::filesystem::path& place, const std::string& reason)
{
    return "error: " + title + " / " + place.string() + ": " + reason;
}

TEST(FailureToasts, NameThePlaceAndTheSystemsReason)
{
    struct Case {
        const char* name;
        // Puts the fault in place and starts the action; gives what tells, once the action is done, the toast it
        // must end in. The library is asked only then: asked alongside, it would write the same files as the
        // action, and each would find the other's write.
        std::function<std::function<std::string()>(MainWindowOnTree&)> act;
    };
    const auto account = [](const MainWindowOnTree& fixture) {
        return fixture.file("Default", SettingsKind::User, "100");
    };
    const Case cases[] = {
        {"an alias, aliases.json replaced by a folder",
         [](MainWindowOnTree& fixture) {
             const auto data_dir = fixture.store().paths().data_dir;
             const auto aliases = corvel_core::aliases_path(data_dir);
             std::filesystem::remove(aliases);
             corvel_core::testing::make_unwritable_file(aliases);
             file_lists::save_alias_action(fixture.view(), "100", QStringLiteral("Main"));
             return [=, &fixture] {
                 const auto refused = corvel_core::save_alias(fixture.store().paths(), "100", "Main");
                 return failure_line("Failed to update setting", aliases, refused ? "saved" : refused.error());
             };
         }},
        {"the bracket switch, a profile's prefs.ini replaced by a folder",
         [](MainWindowOnTree& fixture) {
             const auto install = fixture.tree.root() / MainWindowOnTree::install;
             std::filesystem::remove(fixture.tree.profile(MainWindowOnTree::install, "Default") / "prefs.ini");
             corvel_core::testing::make_unwritable_file(fixture.tree.profile(MainWindowOnTree::install, "Default") /
                                                        "prefs.ini");
             file_lists::set_bracket_text_action(fixture.view(), install, true);
             return [=, &fixture] {
                 const auto refused = corvel_core::set_prefs_flag(install, true);
                 return failure_line("Failed to update setting",
                                     fixture.tree.profile(MainWindowOnTree::install, "Default") / "prefs.ini",
                                     refused ? "written" : refused.error().reason);
             };
         }},
        {"a backup, the profile's backups folder replaced by a file",
         [account](MainWindowOnTree& fixture) {
             const auto path = account(fixture);
             const auto folder = fixture.backups_folder("Default");
             std::filesystem::remove_all(folder);
             testing::write_text(folder, "not a folder");
             backups::open_create_backup_dialog(fixture.view(), fixture.record(path));
             auto* dialog = QApplication::activeModalWidget();
             QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("dialog-ok")), Qt::LeftButton);
             // Closed before the answer: the toast is where the failure is told.
             QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("dialog-cancel")), Qt::LeftButton);
             return [=] {
                 const auto refused = corvel_core::make_backup(path, "100");
                 return failure_line("Backup failed", folder, refused ? "made" : refused.error());
             };
         }},
        {"the confirmations, the account file replaced by a folder",
         [account](MainWindowOnTree& fixture) {
             const auto path = account(fixture);
             const auto file = fixture.record(path);
             std::filesystem::remove(path);
             std::filesystem::create_directory(path);
             confirmations::open_confirmations(fixture.view(), file);
             return [=] {
                 const auto refused = corvel_core::read_confirmations(path);
                 return failure_line("Failed to read confirmations", path, refused ? "read" : refused.error());
             };
         }},
        {"the drone groups, the account file removed",
         [account](MainWindowOnTree& fixture) {
             const auto path = account(fixture);
             const auto file = fixture.record(path);
             std::filesystem::remove(path);
             drone_groups::open_drone_groups(fixture.view(), file);
             return [=] {
                 const auto refused = corvel_core::read_drone_groups(path);
                 return failure_line("Failed to read drone groups", path, refused ? "read" : refused.error());
             };
         }},
    };
    for (const auto& [name, act] : cases) {
        SCOPED_TRACE(name);
        MainWindowOnTree fixture;
        const auto expected = act(fixture);
        fixture.finish_jobs();
        ASSERT_FALSE(fixture.toasts().empty());
        EXPECT_EQ(fixture.toasts().back(), expected());
    }
}

} // namespace
} // namespace corvel::main_window
