#include <corvel_core/support/platform_files.hpp>

#include "corvel-core/tests/testing/held_open_file.hpp"
#include "corvel-core/tests/testing/named_pipe.hpp"
#include "corvel-core/tests/testing/platform_texts.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using corvel_core::testing::read_text;
using corvel_core::testing::TempDir;
namespace platform = corvel_core::platform;

// A new file is made only where nothing has the name: not over a file, and not through a link, even a dangling one,
// which would otherwise create or overwrite whatever the link names.
TEST(CreateNewFile, RefusesEveryTakenNameAndFollowsNoLink)
{
    TempDir dir;
    const auto target = dir.write("target.txt", "kept");
    ASSERT_NE(platform::create_new_file(dir.path() / "fresh"), nullptr);
    EXPECT_EQ(platform::create_new_file(target), nullptr);
    EXPECT_FALSE(platform::last_file_error_text().empty());

    std::error_code linked;
    fs::create_symlink(target, dir.path() / "link", linked);
    fs::create_symlink(dir.path() / "nowhere", dir.path() / "dangling", linked);
    if (linked)
        GTEST_SKIP() << "this system cannot make the link";
    for (const char* name : {"link", "dangling"}) {
        auto file = platform::create_new_file(dir.path() / name);
        EXPECT_EQ(file, nullptr) << name;
    }
    EXPECT_EQ(read_text(target), "kept");
    EXPECT_FALSE(fs::exists(dir.path() / "nowhere"));
}

// A bounded wait gives up on a lock that stays held, leaving it to its holder, and takes one that is free.
TEST(LockFileWithin, GivesUpOnAHeldLockAndTakesAFreeOne)
{
    TempDir dir;
    const fs::path lock_file = dir.path() / ".core_user_1.dat.corvel-lock";
    auto held = platform::lock_file(lock_file);
    ASSERT_TRUE(held);

    for (const auto wait : {std::chrono::milliseconds(0), std::chrono::milliseconds(30)}) {
        const auto waited = platform::lock_file_within(lock_file, wait);
        ASSERT_TRUE(waited) << waited.error();
        EXPECT_FALSE(*waited);
    }
    EXPECT_TRUE(fs::exists(lock_file));
    held = std::unexpected(std::string());
    EXPECT_FALSE(fs::exists(lock_file));

    const auto taken = platform::lock_file_within(lock_file, std::chrono::milliseconds(0));
    ASSERT_TRUE(taken) << taken.error();
    EXPECT_TRUE(*taken);
    EXPECT_TRUE(fs::exists(lock_file));
}

// On Windows another program can hold a lock file open without sharing it (backup, sync and antivirus tools do): the
// lock cannot be taken then, and a bounded wait ends at its end with the lock found held, not failed.
TEST(LockFileWithin, ALockFileAnotherProgramHoldsOpenIsFoundHeldOnceTheWaitIsOver)
{
    TempDir dir;
    const fs::path lock_file = dir.write(".core_char_1.dat.corvel-lock", "");
    const corvel_core::testing::HeldOpenFile holder(lock_file);
    if (!holder.held())
        GTEST_SKIP() << "only Windows lets a program keep others from opening a file it holds open";

    const auto waited = platform::lock_file_within(lock_file, std::chrono::milliseconds(50));

    ASSERT_TRUE(waited) << waited.error();
    EXPECT_FALSE(*waited);
}

// Only a regular file opens, to be read or written: a named pipe would hold the open for good, a device give or
// swallow bytes without end, and a folder fail only at the first read. Each is refused at once, in every mode, and
// names no system error of its own; a regular file still opens, and a later failure is told with its own text.
TEST(OpenFile, RefusesWhatIsNotARegularFileInEveryMode)
{
    TempDir dir;
    std::vector<fs::path> others{dir.make_dir("folder.dat")};
#ifdef _WIN32
    others.push_back(dir.path() / "CON");
    others.push_back(dir.path() / "nul.dat");
#else
    const corvel_core::testing::NamedPipe pipe(dir.path() / "pipe.dat");
    ASSERT_FALSE(pipe.absent());
    others.push_back(pipe.path());
    others.push_back("/dev/null");
#endif
    const auto modes = {"rb", "r+b", "wb", "ab"};
    for (const fs::path& other : others)
        for (const char* mode : modes) {
            EXPECT_EQ(platform::open_file(other, mode), nullptr) << other << ' ' << mode;
            EXPECT_EQ(platform::last_file_error_text(), "not a regular file") << other << ' ' << mode;
        }
    EXPECT_EQ(platform::open_regular_file(others.front()).error(), "not a regular file");
    EXPECT_TRUE(fs::is_directory(others.front()));

    const fs::path file = dir.write("file.dat", "x");
    for (const char* mode : modes)
        EXPECT_NE(platform::open_file(file, mode), nullptr) << mode;
    EXPECT_EQ(platform::open_file(dir.path() / "missing.dat", "rb"), nullptr);
    EXPECT_EQ(platform::last_file_error_text(), corvel_core::testing::missing_file_text());
}

TEST(MoveFile, ReplacingOrOnlyOntoAFreeName)
{
    TempDir dir;
    const auto first = dir.write("first", "1");
    const auto second = dir.write("second", "2");
    const auto taken = dir.write("taken", "t");

    EXPECT_EQ(platform::move_file_unless_taken(first, taken), false);
    EXPECT_EQ(read_text(taken), "t");
    EXPECT_TRUE(fs::exists(first));
    EXPECT_EQ(platform::move_file_unless_taken(first, dir.path() / "free"), true);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(read_text(dir.path() / "free"), "1");

    ASSERT_TRUE(platform::replace_file(second, taken));
    EXPECT_EQ(read_text(taken), "2");
    EXPECT_FALSE(fs::exists(second));
    EXPECT_FALSE(platform::replace_file(dir.path() / "missing", taken));
}

// A reader (a scan, the game, a virus scanner) holds a file open for moments: a move of it, or over it, waits for the
// reader instead of failing.
TEST(MoveFile, AFileAReaderHoldsOpenIsMovedOnceTheReaderLetsGo)
{
    struct Case {
        const char* name;
        bool reader_on_target;
        bool replacing;
    };
    for (const Case& move :
         {Case{"replacing a file being read", true, true}, Case{"replacing with a file being read", false, true},
          Case{"moving a file being read to a free name", false, false}}) {
        SCOPED_TRACE(move.name);
        TempDir dir;
        const auto staged = dir.write("staged", "new");
        const auto target = move.replacing ? dir.write("target", "old") : dir.path() / "target";
        // Opened as the C library opens a file, which on Windows shares no deletion, as other programs' readers.
        std::optional<std::ifstream> reader(std::in_place, move.reader_on_target ? target : staged, std::ios::binary);
        ASSERT_TRUE(reader->is_open());
        std::thread closing([&reader] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            reader.reset();
        });
        if (move.replacing) {
            const auto replaced = platform::replace_file(staged, target);
            closing.join();
            ASSERT_TRUE(replaced) << replaced.error();
        }
        else {
            const auto moved = platform::move_file_unless_taken(staged, target);
            closing.join();
            ASSERT_TRUE(moved) << moved.error();
            EXPECT_TRUE(*moved);
        }
        EXPECT_EQ(read_text(target), "new");
        EXPECT_FALSE(fs::exists(staged));
    }
}

// Where the file system refuses both the no-replace rename and hard links, the move claims the name first: it still
// never replaces a file or follows a link, and leaves no claim behind when the rename fails.
TEST(MoveFile, OntoAClaimedNameReplacesNothing)
{
    TempDir dir;
    const auto taken = dir.write("taken", "t");
    const auto first = dir.write("first", "1");
    EXPECT_EQ(platform::move_onto_claimed_name(first, taken), false);
    EXPECT_EQ(read_text(taken), "t");
    EXPECT_EQ(read_text(first), "1");

    EXPECT_EQ(platform::move_onto_claimed_name(first, dir.path() / "free"), true);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(read_text(dir.path() / "free"), "1");

    EXPECT_FALSE(platform::move_onto_claimed_name(dir.path() / "missing", dir.path() / "claimed"));
    EXPECT_FALSE(fs::exists(dir.path() / "claimed"));

    std::error_code linked;
    fs::create_symlink(dir.path() / "nowhere", dir.path() / "dangling", linked);
    if (linked)
        GTEST_SKIP() << "this system cannot make the link";
    EXPECT_EQ(platform::move_onto_claimed_name(dir.path() / "free", dir.path() / "dangling"), false);
    EXPECT_FALSE(fs::exists(dir.path() / "nowhere"));
    EXPECT_EQ(read_text(dir.path() / "free"), "1");
}

TEST(CreatePrivateFolder, AFreshFolderOnlyTheUserCanChange)
{
    TempDir dir;
    fs::create_directories(dir.path() / "corvel-update"); // a folder of the plain name is never taken
    const auto first = platform::create_private_folder(dir.path(), "corvel-update");
    const auto second = platform::create_private_folder(dir.path(), "corvel-update");
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(first->parent_path(), dir.path());
    EXPECT_TRUE(first->filename().string().starts_with("corvel-update-"));
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(*first)));
#ifndef _WIN32
    EXPECT_EQ(fs::status(*first).permissions(), fs::perms::owner_all);
#endif
    EXPECT_FALSE(platform::create_private_folder(dir.path() / "missing", "corvel-update"));
}

} // namespace
