/*
 * Feeds texts in the format of Steam's library list to steam_library_folders and compares the
 * folders that come back, order included. No file is read: each case is a string, so broken input
 * is as easy to state as good input. One test covers the accepted forms, the other what must be
 * left out and the cap on the number of folders.
 */
#include "../../src/support/steam_libraries.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using corvel_core::platform::steam_library_folders;
using corvel_core::platform::STEAM_LIBRARY_LIMIT;
using Folders = std::vector<std::filesystem::path>;

// The form Steam writes today: numbered entries holding "path", "label", sizes and the apps they hold.
constexpr const char* CURRENT_FORM = R"("libraryfolders"
{
	"0"
	{
		"path"		"/home/pilot/.local/share/Steam"
		"label"		""
		"contentid"		"4816432478453223445"
		"apps"
		{
			"228980"		"389365487"
		}
	}
	"1"
	{
		"path"		"/mnt/games/Steam Library"
		"label"		"games"
		"apps"
		{
			"8500"		"2103251541"
		}
	}
}
)";

TEST(SteamLibraryFolders, ReadsEveryFormSteamWrote)
{
#ifdef _WIN32
    // A path such as "/x" has no drive, so std::filesystem does not count it as absolute on
    // Windows and the expected folders could not come out.
    GTEST_SKIP() << "Steam's libraries are looked for on Linux only, where these paths are absolute";
#endif
    struct Case {
        const char* name;
        std::string text;
        Folders expected;
    };
    // In the older form the number's value is the folder itself, with no block around it.
    // "TimeNextStatsReport" also has the value "1", but its key is not a number, so only
    // "/data/steam" is expected.
    const std::vector<Case> cases{
        {"current form, in file order", CURRENT_FORM, {"/home/pilot/.local/share/Steam", "/mnt/games/Steam Library"}},
        {"older form with bare numbered values",
         "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\"1\"\n\t\"ContentStatsID\"\t\"-1\"\n\t\"1\"\t\"/data/"
         "steam\"\n}",
         {"/data/steam"}},
        {"escaped quote and backslash kept as the characters",
         R"("libraryfolders" { "1" { "path" "/games/a \"b\"\\c" } })",
         {"/games/a \"b\"\\c"}},
        {"key letter case and comments",
         "// written by hand\n\"libraryfolders\" { \"2\" { \"PATH\" \"/x\" // ok\n } }",
         {"/x"}},
        {"a folder named twice is one library",
         R"("libraryfolders" { "0" { "path" "/a" } "1" { "path" "/a" } })",
         {"/a"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(steam_library_folders(c.text), c.expected) << c.name;
}

// The file is outside the program's hands: whatever it holds, only absolute folders in the places Steam puts them
// come out, and text that breaks off keeps what came before.
TEST(SteamLibraryFolders, TakesNothingButAbsoluteFoldersWhereSteamPutsThem)
{
#ifdef _WIN32
    GTEST_SKIP() << "Steam's libraries are looked for on Linux only, where these paths are absolute";
#endif
    struct Case {
        const char* name;
        std::string text;
        Folders expected;
    };
    // Where the text breaks matters: an unclosed quote or block keeps the "/a" already read, while
    // a stray brace before the root or a "path" without value yields nothing, not even the sound
    // entry after it. The NUL case passes its length because std::string would otherwise stop at
    // the NUL and test a plain cut-off text.
    const std::vector<Case> cases{
        {"empty", "", {}},
        {"relative and empty paths", R"("libraryfolders" { "0" { "path" "games/steam" } "1" { "path" "" } })", {}},
        {"a path outside a numbered entry", R"("libraryfolders" { "path" "/a" "x" { "path" "/b" } })", {}},
        {"a path deeper than an entry", R"("libraryfolders" { "0" { "apps" { "path" "/c" } } })", {}},
        {"a NUL inside the path", std::string("\"libraryfolders\" { \"0\" { \"path\" \"/a\0b\" } }", 40), {}},
        {"an unclosed quote", "\"libraryfolders\" { \"0\" { \"path\" \"/a\" } \"1\" { \"path\" \"/b", {"/a"}},
        {"an unclosed block", R"("libraryfolders" { "0" { "path" "/a")", {"/a"}},
        {"a stray closing brace", R"(} "libraryfolders" { "0" { "path" "/a" } })", {}},
        {"a key without value", R"("libraryfolders" { "0" { "path" } "1" { "path" "/b" } })", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(steam_library_folders(c.text), c.expected) << c.name;

    std::string many = "\"libraryfolders\" {";
    // Every folder is different, "/lib0", "/lib1" and so on, so dropping duplicates cannot shorten
    // the list and only the limit can.
    for (std::size_t i = 0; i < STEAM_LIBRARY_LIMIT + 10; ++i)
        many += " \"" + std::to_string(i) + "\" { \"path\" \"/lib" + std::to_string(i) + "\" }";
    many += " }";
    EXPECT_EQ(steam_library_folders(many).size(), STEAM_LIBRARY_LIMIT);
}

} // namespace
