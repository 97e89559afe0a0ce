/*
 * Drives the backup dialogs with simulated clicks and key presses, then compares the backup
 * folder, the toasts and the error log with exact expected values. The usual path is: open a
 * dialog on the view of a main window, press one of its buttons, call finish_jobs, then check.
 * That call has to come before the checks on disk, because the copying and deleting is done by
 * jobs started from the dialog. Folder listings and error counts are taken before the action, so
 * the checks look at what changed. The last test skips the window and calls the deletion function
 * directly to check its return value and progress steps.
 */
#include "backups/backup_actions.hpp"
#include "backups/create_backup.hpp"
#include "corvel/tests/testing/eventually.hpp"
#include "corvel/tests/testing/main_window_tree.hpp"
#include "main_view/main_view.hpp"

#include "corvel-core/tests/testing/faulty_file_system.hpp"
#include "corvel-core/tests/testing/progress_record.hpp"

#include <corvel_core/copy/copy.hpp>

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <chrono>

namespace corvel::backups {
namespace {

using corvel_core::SettingsKind;
using testing::MainWindowOnTree;

// Builds the file name of a user backup, both to find seeded ones and to predict new ones: "x",
// "101" and 5 give "x_user_101_5.bak".
std::string user_backup(const std::string& name, const std::string& id, std::int64_t seconds)
{
    return name + "_user_" + id + "_" + std::to_string(seconds) + ".bak";
}

// Strips the folder from a backup's path, because the folder listings it is compared with hold
// bare file names.
std::string file_name_of(const corvel_core::BackupEntry& backup)
{
    return std::filesystem::path(backup.path).filename().string();
}

// GoogleTest builds a new object of this class for each test, so each one starts with its own
// fixture_ and an empty toast list. The leading :: is needed because plain testing would find
// corvel::testing here.
class BackupActions : public ::testing::Test {
protected:
    // Asks Qt afresh on each call, so the result follows the dialog as it opens and closes. Null
    // means that no modal dialog is open, which the tests use as their check for "closed".
    QWidget* dialog() const { return QApplication::activeModalWidget(); }
    // Null both when no dialog is open and when the open one has no button of that object name.
    QPushButton* button(const char* id) const
    {
        return dialog() != nullptr ? dialog()->findChild<QPushButton*>(QString::fromUtf8(id)) : nullptr;
    }
    // A failed assertion here ends only this helper; the calling test carries on after it.
    void click(const char* id) const
    {
        auto* found = button(id);
        ASSERT_NE(found, nullptr) << id;
        QTest::mouseClick(found, Qt::LeftButton);
    }
    // Null without a dialog, or in a dialog that has no name field.
    QLineEdit* name_input() const
    {
        return dialog() != nullptr ? dialog()->findChild<QLineEdit*>(QStringLiteral("backup-name")) : nullptr;
    }
    // Makes the record that the dialogs take from the account's file in the tree. The file has to
    // exist when this is called, so a test that needs a missing file removes it afterwards.
    corvel_core::SettingsFile account(const std::string& id, const std::string& profile = "Default") const
    {
        return fixture_.record(fixture_.file(profile, SettingsKind::User, id));
    }
    // Reads the folder at the time of the call; an earlier result is a snapshot that later jobs
    // don't change.
    std::vector<std::string> default_backups() const
    {
        return MainWindowOnTree::names_in(fixture_.backups_folder("Default"));
    }
    // Works on its own copy of names, so the caller's snapshot can be used again. The result is
    // sorted because vectors compare element by element and the listing it is held against is in
    // name order.
    std::vector<std::string> with(std::vector<std::string> names, const std::vector<std::string>& added) const
    {
        names.insert(names.end(), added.begin(), added.end());
        std::ranges::sort(names);
        return names;
    }

    MainWindowOnTree fixture_;
};

TEST_F(BackupActions, CreateTakesTheTrimmedNameAndStartsOneBackupPerAcceptedName)
{
    const auto before = default_backups();
    const auto file = account("101");
    open_create_backup_dialog(fixture_.view(), file);
    auto* input = name_input();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->text(), QString::fromStdString(file.display_name)) << "preset to the display name";
    EXPECT_EQ(input->placeholderText(), "Backup name");
    EXPECT_EQ(dialog()->focusWidget(), input) << "typing goes to the name at once";
    EXPECT_EQ(dialog()->findChild<QLabel*>(QStringLiteral("dialog-title"))->text(), "Create Backup");
    EXPECT_EQ(dialog()->findChild<QLabel*>(QStringLiteral("dialog-text"))->text(),
              "Enter a name for this backup of 101");
    EXPECT_EQ(button("dialog-ok")->text(), "Create");
    EXPECT_EQ(button("dialog-ok")->property("variant").toString(), "primary");

    // A blank name keeps the dialog open, by button and by Enter alike.
    for (const auto* blank : {"", "   \t "}) {
        // Both values come to nothing once trimmed: the first is empty, the second is only spaces
        // and a tab.
        input->setText(QString::fromUtf8(blank));
        click("dialog-ok");
        QTest::keyClick(input, Qt::Key_Return);
        // The same pointer shows that the first dialog is still open, not that it closed and
        // another took its place.
        ASSERT_EQ(name_input(), input);
    }
    input->setText(QStringLiteral("  before patch  "));
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_EVENTUALLY_EQ(dialog(), nullptr);
    fixture_.finish_jobs();
    // The spaces around the typed name are gone, while the one inside "before patch" stays.
    EXPECT_EQ(default_backups(), with(before, {user_backup("before patch", "101", MainWindowOnTree::now)}));
    // Comparing the whole list also proves that the blank attempts above raised no toast.
    EXPECT_EQ(fixture_.toasts(), std::vector<std::string>{"plain: Backup created / \"before patch\" has been saved"});

    // The same name again makes a second file (the next free second), by the Create button this time.
    open_create_backup_dialog(fixture_.view(), file);
    name_input()->setText(QStringLiteral("before patch"));
    click("dialog-ok");
    fixture_.finish_jobs();
    EXPECT_EQ(default_backups(), with(before, {user_backup("before patch", "101", MainWindowOnTree::now),
                                               user_backup("before patch", "101", MainWindowOnTree::now + 1)}));
    EXPECT_EQ(fixture_.toasts().size(), 2u);
}

TEST_F(BackupActions, CreateRefusesAnUnsafeNameAndAVanishedFile)
{
    const auto before = default_backups();
    // The log may already hold lines, so this count serves as an offset: the first new line is at
    // index errors_before.
    const auto errors_before = MainWindowOnTree::error_lines().size();
    open_create_backup_dialog(fixture_.view(), account("101"));
    // Kept so that a later check can tell this very dialog from a new one.
    auto* refused = dialog();
    // Searches below the kept dialog and not the active one, and looks the label up again on each
    // use.
    const auto error_line = [&] { return refused->findChild<QLabel*>(QStringLiteral("backup-name-error")); };
    // isVisibleTo asks whether the label is hidden within the dialog, whatever the state of the
    // dialog's own window.
    ASSERT_FALSE(error_line()->isVisibleTo(refused));
    name_input()->setText(QStringLiteral("../x"));
    click("dialog-ok");
    EXPECT_FALSE(button("dialog-ok")->isEnabled()) << "busy until the library answers";
    fixture_.finish_jobs();
    EXPECT_EQ(default_backups(), before);
    // The dialog is still there with the typed name and, under it and nowhere else, why the name was refused.
    ASSERT_EQ(dialog(), refused);
    EXPECT_EQ(name_input()->text(), QStringLiteral("../x"));
    EXPECT_TRUE(error_line()->isVisibleTo(refused));
    EXPECT_FALSE(error_line()->text().isEmpty());
    // Copied now because the next edit takes the refusal away, while the log check further down
    // still needs its wording.
    const auto error_text_of_unsafe_name = error_line()->text().toStdString();
    EXPECT_EQ(fixture_.toasts(), std::vector<std::string>{});
    // Plain text shows characters such as < as they are, where automatic detection could read them
    // as markup.
    EXPECT_EQ(error_line()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(button("dialog-ok")->isEnabled());
    EXPECT_EQ(refused->focusWidget(), name_input());
    // Mending the name clears the refusal; the mended name is made and closes the dialog.
    QTest::keyClick(name_input(), Qt::Key_End);
    // The text is now "../xy", which still starts with the refused "../". The error goes away on
    // the edit itself, without waiting for another attempt.
    QTest::keyClicks(name_input(), QStringLiteral("y"));
    EXPECT_FALSE(error_line()->isVisibleTo(refused));
    name_input()->setText(QStringLiteral("x"));
    click("dialog-ok");
    fixture_.finish_jobs();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(default_backups(), with(before, {user_backup("x", "101", MainWindowOnTree::now)}));

    // The record is made first and the file removed after it, so the dialog gets a path that no
    // longer leads to anything.
    const auto gone = account("102");
    std::filesystem::remove(gone.path);
    open_create_backup_dialog(fixture_.view(), gone);
    click("dialog-ok");
    fixture_.finish_jobs();
    EXPECT_EQ(dialog()->findChild<QLabel*>(QStringLiteral("backup-name-error"))->text(), "Source file does not exist");
    EXPECT_EQ(fixture_.toasts().size(), 1u) << "only the success of the mended name";
    click("dialog-cancel");
    EXPECT_EQ(dialog(), nullptr);
    // Each refusal told in the dialog is logged once, as a toast would have logged it.
    const auto errors = MainWindowOnTree::error_lines();
    // Two more lines: one for the unsafe name and one for the missing file. The successful backup
    // between them adds none.
    ASSERT_EQ(errors.size(), errors_before + 2);
    // Only the end of the line is compared, so whatever the log puts in front of the message
    // doesn't matter.
    EXPECT_TRUE(
        errors[errors_before].ends_with("Backup failed: " + account("101").path + ": " + error_text_of_unsafe_name))
        << errors[errors_before];
    EXPECT_TRUE(errors.back().ends_with("Backup failed: " + gone.path + ": Source file does not exist"))
        << errors.back();

    // Cancelled while the library was still at it: with no field left to show it, the refusal comes as a toast.
    open_create_backup_dialog(fixture_.view(), gone);
    // No finish_jobs between this click and the cancel, or the refusal would arrive while the
    // dialog is still there to show it.
    click("dialog-ok");
    click("dialog-cancel");
    EXPECT_EQ(dialog(), nullptr);
    fixture_.finish_jobs();
    EXPECT_EQ(fixture_.toasts().back(), "error: Backup failed / " + gone.path + ": Source file does not exist");
    EXPECT_EQ(MainWindowOnTree::error_lines().size(), errors_before + 3) << "the toast's own line, once";
}

TEST_F(BackupActions, ApplyGivesTheTargetTheBackupsBytesAndThePinnedTimeWithoutANewBackup)
{
    const auto backup = fixture_.backup(user_backup("named", "100", MainWindowOnTree::now - 7200));
    // Read before the action, so that the backup can be compared with its own earlier content as
    // well as with the target.
    const auto backup_bytes = testing::read_text(backup.path);
    // The target differs from the backup in both account and profile: a backup of 100 from Default
    // goes onto 200 in Alt.
    const auto target = account("200", "Alt");
    const auto before_default = default_backups();
    confirm_apply_backup(fixture_.view(), backup, target);
    click("dialog-ok");
    fixture_.finish_jobs();
    EXPECT_EQ(testing::read_text(target.path), backup_bytes);
    EXPECT_EQ(testing::read_text(backup.path), backup_bytes) << "the backup itself is unchanged";
    // The file clock may count from another starting point than the system clock, so the time is
    // converted before its seconds are compared with now.
    const auto stamped = std::chrono::file_clock::to_sys(std::filesystem::last_write_time(target.path));
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(stamped.time_since_epoch()).count(),
              MainWindowOnTree::now);
    // Together with the next check this covers both profiles: neither the backup's folder nor the
    // target's gains a file.
    EXPECT_EQ(default_backups(), before_default);
    EXPECT_TRUE(MainWindowOnTree::names_in(fixture_.backups_folder("Alt")).empty()) << "no automatic backup";
    EXPECT_EQ(fixture_.toasts(),
              std::vector<std::string>{"success: Backup applied / \"named\" has been applied to 200"});
}

TEST_F(BackupActions, RestorePutsTheBackupBackIntoItsFile)
{
    const auto backup = fixture_.backup(user_backup("pre-selective-copy", "100", MainWindowOnTree::now - 3600));
    const auto file = account("100");
    // Taken before the restore to show that restoring, like applying, adds no backup of the file
    // it overwrites.
    const auto before = default_backups();
    confirm_restore_backup(fixture_.view(), backup, file);
    click("dialog-ok");
    fixture_.finish_jobs();
    EXPECT_EQ(testing::read_text(file.path), testing::read_text(backup.path));
    EXPECT_EQ(default_backups(), before);
    // Unlike the toast for applying, this one is of the plain kind and names no target.
    EXPECT_EQ(fixture_.toasts(),
              std::vector<std::string>{"plain: Backup restored / \"pre-selective-copy\" has been applied"});
}

TEST_F(BackupActions, ApplyAndRestoreReportAMissingOrCutBackupAndAnUnwritableTarget)
{
    // Says what a case breaks. It is a different type from corvel_core::testing::Fault, which is
    // written out in full below.
    enum class Fault { BackupRemoved, BackupCut, TargetUnwritable };
    struct Case {
        const char* name;
        // Chooses between the restore and the apply dialog; the rest of a case runs the same for
        // both.
        bool restore;
        Fault fault;
        // Left empty for the unwritable target, where the expected text is taken from the library
        // at run time.
        std::string reason; // of a failure of the backup, after its path
    };
    // A backup cut short (a full disk, a killed copy) would destroy the file it is copied over.
    const Case cases[] = {
        {"apply, backup removed", false, Fault::BackupRemoved, "Source file not found"},
        {"restore, backup removed", true, Fault::BackupRemoved, "Source file not found"},
        {"apply, backup cut short", false, Fault::BackupCut, "Backup file is damaged: unexpected end of stream"},
        {"restore, backup cut short", true, Fault::BackupCut, "Backup file is damaged: unexpected end of stream"},
        {"apply, target unwritable", false, Fault::TargetUnwritable, {}},
        {"restore, target unwritable", true, Fault::TargetUnwritable, {}},
    };
    const auto errors_before = MainWindowOnTree::error_lines().size();
    // The toasts pile up over all cases because they share one fixture, so the expected total goes
    // from 1 in the first case to 6 in the last.
    std::size_t shown = 0;
    for (const auto& [name, restore, fault, reason] : cases) {
        SCOPED_TRACE(name);
        // Each case works on a copy of the named backup, so the next case finds it again.
        const auto original = fixture_.backup(user_backup("named", "100", MainWindowOnTree::now - 7200));
        auto backup = original;
        // Only the path is redirected; the other fields remain those of the named backup.
        backup.path = (fixture_.backups_folder("Default") / "spare_user_100_1.bak").string();
        // Removed first: MinGW's copy_file takes any two files of one drive for the same one and will not overwrite.
        std::filesystem::remove(backup.path);
        std::filesystem::copy_file(original.path, backup.path);
        const auto file = account("100");
        // Read before the fault is set up, as the reference for the check that ends the case.
        const auto file_bytes = testing::read_text(file.path);
        if (fault == Fault::BackupRemoved)
            std::filesystem::remove(backup.path);
        else if (fault == Fault::BackupCut)
            std::filesystem::resize_file(backup.path, std::filesystem::file_size(backup.path) / 2);
        // Stays empty unless the target is to be unwritable, so in the other cases no opening is
        // refused.
        std::vector<corvel_core::testing::Fault> refusals;
        if (fault == Fault::TargetUnwritable)
            refusals.push_back(corvel_core::testing::refused_opening(file.path));
        // Lives until the end of the case, so it spans both the job and the repeated copy further
        // down.
        const corvel_core::testing::FaultyFileSystem refusing(std::move(refusals));
        if (restore)
            confirm_restore_backup(fixture_.view(), backup, file);
        else
            confirm_apply_backup(fixture_.view(), backup, file);
        click("dialog-ok");
        fixture_.finish_jobs();
        ASSERT_EQ(fixture_.toasts().size(), ++shown);
        const std::string title = restore ? "error: Restore failed / " : "error: Apply failed / ";
        if (fault == Fault::TargetUnwritable) {
            // The file's path and the system's own reason, as the library reports it for the same copy.
            const auto again = corvel_core::copy_settings_file(backup.path, std::vector{file.path});
            ASSERT_TRUE(again && again->skipped.size() == 1u);
            EXPECT_EQ(fixture_.toasts().back(),
                      title + "The backup could not be written to 100; the file was left as it was:\n" + file.path +
                          ": " + again->skipped.front().reason);
            EXPECT_FALSE(again->skipped.front().reason.empty());
        }
        else {
            // For the first case this gives "error: Apply failed / ", the backup's path, then ":
            // Source file not found".
            auto expected = title + backup.path;
            expected += ": " + reason;
            EXPECT_EQ(fixture_.toasts().back(), expected);
        }
        // Holds for a cut backup too: none of its remaining half may reach the file.
        EXPECT_EQ(testing::read_text(file.path), file_bytes) << "the file is left as it was";
    }
    // One line for each of the six cases; the direct library calls in the last two add none.
    EXPECT_EQ(MainWindowOnTree::error_lines().size(), errors_before + 6);
}

TEST_F(BackupActions, DeleteRemovesExactlyTheChosenBackupFiles)
{
    auto& view = fixture_.view();
    const auto named = fixture_.backup(user_backup("named", "100", MainWindowOnTree::now - 7200));
    const auto sibling_char =
        fixture_.backup("pre-selective-copy_char_100_" + std::to_string(MainWindowOnTree::now - 3600) + ".bak");
    const auto sibling_user = fixture_.backup(user_backup("pre-selective-copy", "100", MainWindowOnTree::now - 3600));
    // With equal keys only the path tells the two apart, which is what the deletions below depend
    // on.
    ASSERT_EQ(sibling_char.key, sibling_user.key) << "the two automatic backups of one copy share a key";

    // One, from its row menu: the dialog names it.
    confirm_delete_backups(view, {named});
    EXPECT_EQ(dialog()->findChild<QLabel*>(QStringLiteral("dialog-text"))->text(),
              "Are you sure you want to delete \"named\"?");
    click("dialog-ok");
    fixture_.finish_jobs();
    // The named backup is gone and both siblings remain; "char" sorts before "user".
    EXPECT_EQ(default_backups(), (std::vector<std::string>{file_name_of(sibling_char), file_name_of(sibling_user)}));
    EXPECT_EQ(fixture_.toasts().back(), "plain: Backup deleted / \"named\" has been removed");

    // The ticked ones, after a re-sort: only the ticked sibling goes, though it shares its key with the other,
    // and the source that was that other backup is cleared by the key rule.
    view.toggle_backup_sort(main_view::SortColumn::Name);
    ASSERT_EQ(view.backup_sort(), (main_view::SortState{main_view::SortColumn::Name, true}));
    view.set_source(main_view::FileOrBackup(sibling_char));
    // Despite the method's name, only the path in the list gets ticked.
    view.select_all_backups(true, {sibling_user.path});
    delete_selected_backups_clicked(view);
    EXPECT_EQ(dialog()->findChild<QLabel*>(QStringLiteral("dialog-text"))->text(),
              "Are you sure you want to delete \"pre-selective-copy\"?");
    click("dialog-ok");
    fixture_.finish_jobs();
    EXPECT_EQ(default_backups(), (std::vector<std::string>{file_name_of(sibling_char)}));
    EXPECT_FALSE(view.source());
    // The last step relies on this as well: with the ticks gone, the next click has nothing to
    // delete.
    EXPECT_TRUE(view.selected_backups().empty());
    EXPECT_EQ(fixture_.toasts().back(), "plain: Backup deleted / \"pre-selective-copy\" has been removed");

    // Nothing ticked: no dialog.
    delete_selected_backups_clicked(view);
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(BackupActions, AnUndeletableBackupIsLeftOutOfTheHonestCount)
{
    auto& view = fixture_.view();
    std::vector<corvel_core::BackupEntry> all = fixture_.scan()->backups;
    // The counts of 3 and 2 below, and the use of all[1], depend on the tree starting with exactly
    // three backups.
    ASSERT_EQ(all.size(), 3u);
    for (const auto& backup : all)
        view.toggle_backup_selected(backup.path, true);
    // A folder that is not empty stands where one of them was: it cannot be removed as a file.
    std::filesystem::remove(all[1].path);
    // Writing a file below the old path turns that path into a folder. It was ticked before the
    // swap, so it is still part of the selection.
    testing::write_text(std::filesystem::path(all[1].path) / "inside", "x");
    const auto errors_before = MainWindowOnTree::error_lines().size();
    delete_selected_backups_clicked(view);
    EXPECT_EQ(dialog()->findChild<QLabel*>(QStringLiteral("dialog-title"))->text(), "Delete Backups");
    EXPECT_EQ(dialog()->findChild<QLabel*>(QStringLiteral("dialog-text"))->text(),
              "Delete 3 selected backup(s)? This cannot be undone.");
    click("dialog-ok");
    fixture_.finish_jobs();
    // Three were confirmed but only two files went, and the toast gives the number really removed.
    EXPECT_EQ(fixture_.toasts().back(), "plain: Backups deleted / Removed 2 backup(s)");
    EXPECT_EQ(default_backups(), (std::vector<std::string>{std::filesystem::path(all[1].path).filename().string()}));
    EXPECT_TRUE(std::filesystem::is_directory(all[1].path));
    // The path that stayed is reported by the lower count alone, with no line in the error log.
    EXPECT_EQ(MainWindowOnTree::error_lines().size(), errors_before);
}

} // namespace
} // namespace corvel::backups

namespace corvel::backups {
namespace {

// Each path is one step of the count, whether a file went, a folder stood in its place or nothing was there.
TEST(DeleteBackupFiles, CountsEveryPathAsOneStep)
{
    // Holds the file and the folder; the third path, "gone", is never created.
    testing::TempDir dir;
    const auto file = dir.path() / "a_user_1_5.bak";
    testing::write_text(file, "backup");
    std::filesystem::create_directories(dir.path() / "folder.bak");
    corvel_core::testing::ProgressRecord record;
    // Returns the number of files removed, 1 of the 3 paths, while the progress below still runs
    // to 3.
    EXPECT_EQ(delete_backup_files({file.string(), (dir.path() / "folder.bak").string(), (dir.path() / "gone").string()},
                                  record.progress()),
              1u);
    EXPECT_EQ(record.reports(), corvel_core::testing::ProgressRecord::counting_to(3));
    EXPECT_FALSE(std::filesystem::exists(file));
    // This folder is empty, and std::filesystem::remove would delete an empty folder. That it
    // survives shows that folders are left alone even when they could be removed.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "folder.bak"));
}

} // namespace
} // namespace corvel::backups
