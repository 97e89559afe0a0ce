#include <corvel_core/settings/aliases.hpp>

#include "corvel-core/tests/testing/failing_paths.hpp"
#include "corvel-core/tests/testing/faulty_file_system.hpp"
#include "corvel-core/tests/testing/scoped_clock.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <string>
#include <system_error>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace corvel_core;
using corvel_core::testing::read_text;
using corvel_core::testing::TempDir;

namespace {

TEST(LoadAliases, MissingOrBrokenFilesGiveAnEmptyMap)
{
    TempDir dir;
    EXPECT_TRUE(load_aliases(dir.path()).empty());
    for (const char* text : {"", "not json", "[\"a\"]", "{\"1\": \"a\"} x", "\xEF\xBB\xBF{\"1\": \"a\"}"}) {
        dir.write("aliases.json", text);
        EXPECT_TRUE(load_aliases(dir.path()).empty()) << text;
    }
}

TEST(LoadAliases, RepeatedNameKeepsTheLastValue)
{
    TempDir dir;
    dir.write("aliases.json", R"({"1": "first", "2": "two", "1": "last"})");
    EXPECT_EQ(load_aliases(dir.path()), (AliasMap{{"1", "last"}, {"2", "two"}}));
}

// Large objects are read through an index of their member names: a repeated name must still find its first place,
// also after the members have moved to a larger buffer.
TEST(LoadAliases, ManyEntriesWithRepeatedNames)
{
    TempDir dir;
    std::string text = "{";
    for (int id = 1; id <= 100'000; ++id)
        text += "\"" + std::to_string(id) + "\": \"alias " + std::to_string(id) + "\", ";
    text += R"("7": "seven", "100000": "last", "3": "three"})";
    dir.write("aliases.json", text);
    AliasMap aliases = load_aliases(dir.path());
    ASSERT_EQ(aliases.size(), 100'000U);
    EXPECT_EQ(aliases["7"], "seven");
    EXPECT_EQ(aliases["100000"], "last");
    EXPECT_EQ(aliases["3"], "three");
    EXPECT_EQ(aliases["4"], "alias 4");

    ASSERT_TRUE(save_alias(AppPaths{dir.path(), std::nullopt}, "4", std::nullopt));
    aliases.erase("4");
    EXPECT_EQ(load_aliases(dir.path()), aliases);
}

TEST(LoadAliases, AMemberThatIsNotAStringIsSkippedAlone)
{
    TempDir dir;
    dir.write("aliases.json", R"({"1": "Main", "2": 5, "3": null, "4": ["x"], "5": "Alt"})");
    EXPECT_EQ(load_aliases(dir.path()), (AliasMap{{"1", "Main"}, {"5", "Alt"}}));

    // The next save keeps the good members instead of wiping them.
    ASSERT_TRUE(save_alias(AppPaths{dir.path(), std::nullopt}, "9", "New"));
    EXPECT_EQ(load_aliases(dir.path()), (AliasMap{{"1", "Main"}, {"5", "Alt"}, {"9", "New"}}));
}

TEST(SaveAlias, TrimsSetsAndRemoves)
{
    TempDir dir;
    const AppPaths paths{dir.path() / "data", std::nullopt};
    const auto file = paths.data_dir / "aliases.json";

    ASSERT_TRUE(save_alias(paths, "123", "  Main \t"));
    EXPECT_EQ(read_text(file), "{\n  \"123\": \"Main\"\n}");
    ASSERT_TRUE(save_alias(paths, "456",
                           "\xE3\x80\x80"
                           "Alt\xC2\xA0")); // ideographic and no-break spaces
    EXPECT_EQ(load_aliases(paths.data_dir), (AliasMap{{"123", "Main"}, {"456", "Alt"}}));
    ASSERT_TRUE(save_alias(paths, " 456 ", "Spaced id")); // the id is used as given
    EXPECT_EQ(load_aliases(paths.data_dir).count(" 456 "), 1u);

    ASSERT_TRUE(save_alias(paths, " 456 ", "   "));
    ASSERT_TRUE(save_alias(paths, "456", std::nullopt));
    ASSERT_TRUE(save_alias(paths, "777", "")); // removing an id without alias still rewrites the file
    EXPECT_EQ(read_text(file), "{\n  \"123\": \"Main\"\n}");
    ASSERT_TRUE(save_alias(paths, "123", std::nullopt));
    EXPECT_EQ(read_text(file), "{}");
}

TEST(SaveAlias, FailureGivesThePlatformText)
{
    TempDir dir;
    const auto blocked = corvel_core::testing::make_unwritable_folder(dir.path() / "data");
    const auto result = save_alias(AppPaths{blocked, std::nullopt}, "1", "a");
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.error().empty());
    const corvel_core::testing::FaultyFileSystem refused(
        {corvel_core::testing::refused_saving(dir.path() / "other" / "aliases.json")});
    const auto unwritable = save_alias(AppPaths{dir.path() / "other", std::nullopt}, "1", "a");
    ASSERT_FALSE(unwritable);
    EXPECT_EQ(unwritable.error(), corvel_core::testing::fault_text(std::errc::permission_denied));
}

// One trailing comma makes the whole file read as no aliases; the next save would keep only the alias it saves, so
// the file is set aside first, whole, and the save says where. A failed write leaves the file as it was.
TEST(SaveAlias, AFileThatDoesNotParseIsSetAsideAndAFailedWriteLeavesTheFileWhole)
{
    TempDir dir;
    const auto clock = corvel_core::testing::ScopedClock::at_unix_seconds(1'700'000'000);
    const AppPaths paths{dir.path(), std::nullopt};
    const std::string broken = "{\n  \"1\": \"Main\",\n  \"2\": \"Alt\",\n}";
    dir.write("aliases.json", broken);

    const auto saved = save_alias(paths, "3", "Third");
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(saved->set_aside, dir.path() / "aliases.json.broken-1700000000");
    EXPECT_EQ(read_text(dir.path() / "aliases.json.broken-1700000000"), broken);
    EXPECT_EQ(load_aliases(dir.path()), (AliasMap{{"3", "Third"}}));

    const auto next = save_alias(paths, "4", "Fourth");
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->set_aside);
    const std::string before = read_text(dir.path() / "aliases.json");
    {
        corvel_core::testing::FaultyFileSystem flush(
            {corvel_core::testing::Fault(corvel_core::testing::FileCall::flush).failing(1)});
        EXPECT_EQ(save_alias(paths, "5", "Fifth"),
                  std::unexpected(corvel_core::testing::fault_text(std::errc::io_error)));
    }
    EXPECT_EQ(read_text(dir.path() / "aliases.json"), before);
}

// A save reads aliases.json once, whether it parses or is set aside.
TEST(SaveAlias, ReadsTheFileOnce)
{
    for (const std::string content : {"{\"1\": \"Main\"}", "{\"1\": \"Main\",}"}) {
        SCOPED_TRACE(content);
        TempDir dir;
        dir.write("aliases.json", content);
        corvel_core::testing::FaultyFileSystem files;
        ASSERT_TRUE(save_alias(AppPaths{dir.path(), std::nullopt}, "3", "Third"));
        EXPECT_EQ(files.calls(corvel_core::testing::FileCall::open, "/aliases.json"), 1u);
    }
}

// Two processes saving aliases at the same time each keep the other's: every read, change and write is one step
// for the other process.
TEST(SaveAlias, SavesFromTwoProcessesAtOnceKeepEveryAlias)
{
#ifdef _WIN32
    GTEST_SKIP() << "the second process is made with fork";
#else
    TempDir dir;
    const AppPaths paths{dir.path(), std::nullopt};
    constexpr int per_process = 50;
    const auto save_range = [&](int first) {
        bool all = true;
        for (int id = first; id < first + per_process; ++id)
            all = save_alias(paths, std::to_string(id), "alias " + std::to_string(id)).has_value() && all;
        return all;
    };
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0)
        _exit(save_range(1000) ? 0 : 1);
    const bool saved = save_range(2000);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(load_aliases(dir.path()).size(), 2u * per_process);
#endif
}

TEST(DisplayNameForFile, AliasOrIdOrTheNameError)
{
    TempDir dir;
    const AppPaths paths{dir.path(), std::nullopt};
    ASSERT_TRUE(save_alias(paths, "95000002", "Pilot"));
    EXPECT_EQ(display_name_for_file(paths, "/x/core_char_95000001.dat"), "95000001");
    EXPECT_EQ(display_name_for_file(paths, "/x/core_user_95000002.dat"), "Pilot");
    EXPECT_EQ(display_name_for_file(paths, "/x/prefs.ini").error(), "Invalid settings file");
}

} // namespace
