/*
 * Checks how backup file names are taken apart and how backups of a settings file are made, using
 * real files in a temporary folder. The parsing tests work on names alone; the others share a
 * fixture whose clock stands at second 170, so the expected file names can be written out in full.
 * make_backup copies the file and gives the path of the copy, while create_backup also refuses
 * unfit names and gives a parsed entry or an error with a path. Write failures come from a
 * FaultyFileSystem that acts as long as it is in scope.
 */
#include <corvel_core/settings/backups.hpp>
#include <corvel_core/support/platform.hpp>

#include "corvel-core/tests/testing/failing_paths.hpp"
#include "corvel-core/tests/testing/faulty_file_system.hpp"
#include "corvel-core/tests/testing/platform_texts.hpp"
#include "corvel-core/tests/testing/scoped_clock.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

using namespace corvel_core;
using corvel_core::testing::read_text;
using corvel_core::testing::ScopedClock;
using corvel_core::testing::TempDir;

namespace {

// The name is read from its end: seconds, owner id, kind, and whatever is left is the backup's
// name. That is why the name may itself hold '_': "before_patch_user_123_170" gives 170, then 123,
// then user, and leaves "before_patch".
TEST(ParseBackupName, PiecesFromTheRight)
{
    // Seconds that are empty, negative, not a number or too large give 0 instead of refusing the
    // file; 18446744073709551616 is 2^64, one more than std::uint64_t can hold. A leading '+' and
    // leading zeros are accepted.
    const struct {
        const char* file;
        const char* name;
        SettingsKind kind;
        const char* owner_id;
        std::uint64_t created;
        // Built from the parsed number and not from the text in the file name, so "+0042" gives
        // "x_42".
        const char* key;
    } cases[] = {
        {"pre-drone-groups_char_951_170.bak", "pre-drone-groups", SettingsKind::Char, "951", 170,
         "pre-drone-groups_170"},
        {"before_patch_user_123_170.bak", "before_patch", SettingsKind::User, "123", 170, "before_patch_170"},
        {"_user_123_5.bak", "", SettingsKind::User, "123", 5, "_5"},
        {"x_user_123_abc.bak", "x", SettingsKind::User, "123", 0, "x_0"},
        {"x_user_123_.bak", "x", SettingsKind::User, "123", 0, "x_0"},
        {"x_user_123_+7.bak", "x", SettingsKind::User, "123", 7, "x_7"},
        {"x_user_123_+0042.bak", "x", SettingsKind::User, "123", 42, "x_42"},
        {"x_user_123_-1.bak", "x", SettingsKind::User, "123", 0, "x_0"},
        {"x_user_123_18446744073709551616.bak", "x", SettingsKind::User, "123", 0, "x_0"},
        {"my backup_char_any id_1.bak", "my backup", SettingsKind::Char, "any id", 1, "my backup_1"},
    };
    for (const auto& c : cases) {
        const auto entry = parse_backup_name(std::filesystem::path("/p/settings_Default/backups") / c.file);
        ASSERT_TRUE(entry.has_value()) << c.file;
        EXPECT_EQ(entry->name, c.name) << c.file;
        EXPECT_EQ(entry->kind, c.kind) << c.file;
        EXPECT_EQ(entry->owner_id, c.owner_id) << c.file;
        EXPECT_EQ(entry->created, c.created) << c.file;
        EXPECT_EQ(entry->key, c.key) << c.file;
        EXPECT_EQ(platform::path_from_text(entry->path), std::filesystem::path("/p/settings_Default/backups") / c.file);
        // The file name carries only the owner's id, so parsing leaves the owner's name unset.
        EXPECT_FALSE(entry->owner_name);
    }
}

TEST(ParseBackupName, NotBackups)
{
    // Kind and extension are matched with their case. "x_user_5.bak" is one piece short, so "user"
    // lands in the place of the id and "x" in that of the kind. "user_1_2.bak" has no '_' before
    // its kind, unlike "_user_123_5.bak", whose empty name is accepted.
    for (const char* file : {"x_User_123_5.bak", "x_user_5.bak", "x_user_123_5.BAK", "x_user_123_5", ".bak",
                             "user_1_2.bak", "x_user_123_5.bak.tmp", "/p/"})
        EXPECT_FALSE(parse_backup_name(file).has_value()) << file;
    // The pieces around the unreadable part are well formed, so the refusal is due to the name not
    // being text.
    EXPECT_FALSE(parse_backup_name(corvel_core::testing::name_that_is_not_text("x_user_", "_5.bak")).has_value());
}

// GoogleTest builds a new fixture for each test, so the tests share neither files nor clock
// changes.
class BackupsTest : public ::testing::Test {
protected:
    std::filesystem::path settings_file(const char* name, std::string_view content = "settings bytes") const
    {
        return dir.write(std::filesystem::path("settings_Default") / name, content);
    }

    TempDir dir;
    // Time stands still until a test sets it, so two backups with the same name and owner want the
    // same file name.
    ScopedClock clock = ScopedClock::at_unix_seconds(170);
};

TEST_F(BackupsTest, MakeBackupCopiesIntoTheBackupsFolder)
{
    const auto file = settings_file("core_char_951.dat");
    const auto backup = make_backup(file, "pre-window-layout");
    ASSERT_TRUE(backup) << backup.error();
    EXPECT_EQ(*backup, dir.path() / "settings_Default/backups/pre-window-layout_char_951_170.bak");
    EXPECT_EQ(read_text(*backup), "settings bytes");
}

TEST_F(BackupsTest, SameSecondTakesTheNextFreeSecond)
{
    const auto file = settings_file("core_user_7.dat", "first state");
    const auto first = make_backup(file, "pre-selective-copy");
    // The file changes between the first two backups, so their contents show that the second did
    // not overwrite the first.
    dir.write("settings_Default/core_user_7.dat", "second state");
    const auto second = make_backup(file, "pre-selective-copy");
    const auto third = make_backup(file, "pre-selective-copy");
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->filename(), "pre-selective-copy_user_7_170.bak");
    EXPECT_EQ(second->filename(), "pre-selective-copy_user_7_171.bak");
    EXPECT_EQ(third->filename(), "pre-selective-copy_user_7_172.bak");
    EXPECT_EQ(read_text(*first), "first state");
    EXPECT_EQ(read_text(*second), "second state");
}

TEST_F(BackupsTest, ClockBefore1970GivesSecondZero)
{
    // The seconds are stored unsigned, where -5 would wrap to a huge number; a time before 1970 is
    // held at 0 instead.
    clock.set(TimePoint(std::chrono::seconds(-5)));
    const auto backup = make_backup(settings_file("core_user_7.dat"), "r");
    ASSERT_TRUE(backup);
    EXPECT_EQ(backup->filename(), "r_user_7_0.bak");
}

TEST_F(BackupsTest, MakeBackupErrors)
{
    EXPECT_EQ(make_backup(settings_file("prefs.ini"), "r").error(), "Invalid settings file");
    // A bare file name has no parent folder, so there is no place for a backups folder.
    EXPECT_EQ(make_backup("core_user_7.dat", "r").error(), "Could not determine profile directory");
    // Name and folder are fine here, so the failure is the system's own text for a missing file.
    // create_backup words the same case itself, as "Source file does not exist".
    EXPECT_EQ(make_backup(dir.path() / "settings_Default/core_user_404.dat", "r").error(),
              corvel_core::testing::missing_file_text());
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "settings_Default/backups")); // the folder stays

    // How a system refuses the folder varies, so only the presence of a text is checked.
    corvel_core::testing::make_unwritable_folder(dir.path() / "settings_Blocked/backups");
    const auto blocked = dir.write("settings_Blocked/core_user_7.dat", "x");
    const auto no_folder = make_backup(blocked, "r");
    ASSERT_FALSE(no_folder);
    EXPECT_FALSE(no_folder.error().empty());
}

TEST_F(BackupsTest, UnsafeNamesAreRefusedBeforeAnythingIsWritten)
{
    const auto file = settings_file("core_user_7.dat");
    // One name or more for each refused group: separators of both systems, "..", a colon, and
    // control characters. The last one is U+0085 in UTF-8, a control character beyond ASCII.
    for (const char* name : {"../../x", "a/b", "a\\b", "..", "C:evil", "tab\there", "nl\n", "del\x7F", "c1\xC2\x85"}) {
        const auto backup = create_backup(file, name);
        ASSERT_FALSE(backup) << name;
        EXPECT_EQ(backup.error().reason,
                  "Backup name must not contain path separators, \"..\", ':' or control characters");
    }
    // This is where "../../x" would have landed: two levels above the backups folder, with the
    // owner and second appended.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "x_user_7_170.bak"));
    // Names are checked before the backups folder is made, so a refusal leaves no empty folder
    // either.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings_Default/backups"));
    EXPECT_TRUE(create_backup(file, "v1.2 before patch_day").has_value());
    // The no-break space C2 A0 starts with the same byte as the refused C2 85, so the check has to
    // look at whole characters and not at single bytes.
    EXPECT_TRUE(create_backup(file, "caf\xC3\xA9 \xC2\xA0\xE2\x80\x94").has_value()); // letters and spaces beyond ASCII
}

// Archives carry backups between systems: a backup file name that Windows cannot store is refused on Linux too,
// before anything is written. The name is followed by "_user_<id>_<seconds>.bak", so a device name or a trailing dot
// or space of the name alone is stored fine; a device name before a dot is not.
TEST_F(BackupsTest, NamesWindowsCannotStoreAreRefusedOnEverySystem)
{
    const std::string characters = "Backup name must not contain <, >, \", |, ? or *";
    const std::string device =
        "Backup name must not begin with a device name of Windows (CON, NUL, COM1, ...) followed "
        "by a dot";
    struct Case {
        std::string name;
        std::string refusal; // empty: accepted
    };
    // Device names match in either case, with spaces before the dot ignored and a superscript
    // digit counted as a digit. The whole part before the dot must be the device name: "COM10.x"
    // and "CONSOLE.x" only begin like one and are accepted.
    const Case cases[] = {
        {"my<b>bk", characters},
        {"a>b", characters},
        {"say \"hi\"", characters},
        {"a|b", characters},
        {"why?", characters},
        {"all*", characters},
        {"con.txt", device},
        {"CON.", device},
        {"Aux.1", device},
        {"prn.old", device},
        {"NUL .old", device},
        {"com1.x", device},
        {"LPT9.bak", device},
        {"COM\xC2\xB9.a", device},
        {"CON", ""}, // CON_user_7_170.bak
        {"nul", ""},
        {"ends.", ""}, // ends._user_7_171.bak
        {"ends ", ""},
        {"CONSOLE.x", ""},
        {"COM10.x", ""},
        {"v1.2.final", ""},
    };
    const auto file = settings_file("core_user_7.dat");
    for (const Case& c : cases) {
        const auto backup = create_backup(file, c.name);
        if (c.refusal.empty())
            EXPECT_TRUE(backup.has_value()) << c.name << ": " << backup.error().reason;
        else
            EXPECT_EQ(backup, std::unexpected(PathError{file, c.refusal})) << c.name;
    }
    // Seven cases have an empty refusal, and their names differ, so each leaves its own file. A
    // file left by one of the fourteen refused names would raise the count.
    const std::filesystem::directory_iterator backups(dir.path() / "settings_Default/backups");
    EXPECT_EQ(std::distance(begin(backups), end(backups)), 7)
        << "one backup per accepted name, nothing of a refused one";
}

// A partial copy would be listed as a whole backup, and restoring it would damage the settings file: a write cut
// short (a full disk) or a flush that fails leaves no file in the backups folder, and says why in the system's words.
TEST_F(BackupsTest, ACopyThatFailsMidwayLeavesNothingBehind)
{
    // Four times the 16 KiB limit set below, so the copy starts and is then cut off partway.
    const auto file = settings_file("core_user_7.dat", std::string(64 * 1024, 's'));
    const auto folder = dir.path() / "settings_Default/backups";
    {
        // Only the first flush fails; the block ends the fault before the folder is examined.
        corvel_core::testing::FaultyFileSystem flush(
            {corvel_core::testing::Fault(corvel_core::testing::FileCall::flush).failing(1)});
        EXPECT_EQ(make_backup(file, "pre-selective-copy"),
                  std::unexpected(corvel_core::testing::fault_text(std::errc::io_error)));
    }
    // is_empty throws when the folder does not exist, so this also shows that the folder itself
    // stays after the failure.
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    // Declared outside the block so that the result outlives the disk limit and is checked under
    // normal file access.
    Result<std::filesystem::path> backup;
    {
        corvel_core::testing::FaultyFileSystem limit({corvel_core::testing::disk_full_past(16 * 1024)});
        backup = make_backup(file, "pre-selective-copy");
    }
    EXPECT_EQ(backup, std::unexpected(corvel_core::testing::fault_text(std::errc::no_space_on_device)));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_EQ(read_text(file), std::string(64 * 1024, 's'));
}

TEST_F(BackupsTest, CreateBackupReturnsTheEntry)
{
    const auto file = settings_file("core_char_951.dat");
    const auto entry = create_backup(file, " Before patch ");
    ASSERT_TRUE(entry) << entry.error().reason;
    EXPECT_EQ(entry->name, " Before patch "); // taken as it comes, untrimmed
    // The trailing space stays in front of the '_', since the key is the untrimmed name followed
    // by the second.
    EXPECT_EQ(entry->key, " Before patch _170");
    EXPECT_EQ(entry->kind, SettingsKind::Char);
    EXPECT_EQ(entry->owner_id, "951");
    EXPECT_EQ(entry->created, 170u);
    EXPECT_EQ(platform::path_from_text(entry->path),
              dir.path() / "settings_Default/backups/ Before patch _char_951_170.bak");
    EXPECT_FALSE(entry->owner_name);
}

// Each failure names the place it concerns: the settings file, or the backups folder when that is what fails.
TEST_F(BackupsTest, CreateBackupErrorsNameTheirPlace)
{
    const auto missing = dir.path() / "settings_Default/core_user_404.dat";
    EXPECT_EQ(create_backup(missing, "n"), std::unexpected(PathError{missing, "Source file does not exist"}));
    // An id holding '_' makes a name whose word piece is not a kind: the copy stays, the entry cannot be made.
    const auto odd = settings_file("core_user_1_2.dat");
    const auto odd_copy = dir.path() / "settings_Default/backups/n_user_1_2_170.bak";
    // Read from the end, "n_user_1_2_170" gives 170 as seconds, 2 as id and 1 as kind, which is
    // neither char nor user. The error names the copy, since that file exists and is the one that
    // cannot be read back.
    EXPECT_EQ(create_backup(odd, "n"), std::unexpected(PathError{odd_copy, "Backup name could not be parsed"}));
    EXPECT_TRUE(std::filesystem::exists(odd_copy));

    // `backups` is a plain file: the folder is what failed, in the system's words.
    const auto blocked = dir.write("settings_Blocked/core_user_7.dat", "x");
    const auto folder = dir.write("settings_Blocked/backups", "not a folder");
    const auto refused = create_backup(blocked, "n");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().path, folder);
    // Both calls fail on the same plain file and change nothing, so the second one can supply the
    // expected system text.
    EXPECT_EQ(refused.error().reason, make_backup(blocked, "n").error());
    EXPECT_FALSE(refused.error().reason.empty());
}

} // namespace
