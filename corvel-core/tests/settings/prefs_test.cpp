/*
 * Exercises one on/off line kept in the prefs.ini of each profile folder of an install, on real
 * files whose bytes are read back. Reading answers yes as soon as one profile has the flag on, so
 * switching has to write into every profile, or one left on would still decide the answer. Reading
 * is lenient and treats a missing or undecodable file as off. Writing is strict: it creates a
 * missing file, but stops with the path and reason at one it cannot read.
 */
#include <corvel_core/settings/prefs.hpp>

#include "corvel-core/tests/testing/failing_paths.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"

#include <gtest/gtest.h>

using namespace corvel_core;
using corvel_core::testing::read_text;
using corvel_core::testing::TempDir;

namespace {

// The exact form the writer leaves behind: no spaces and no line end after it.
constexpr const char* on_line = "bracketsAlwaysShowShipText=1";
constexpr const char* off_line = "bracketsAlwaysShowShipText=0";

// Space around the line and after the equals sign is ignored, but the key must touch the equals
// sign and the value must be exactly "1". A first line with 0 does not settle the answer, as the
// row with 0 and then 1 shows.
TEST(ReadPrefsFlag, RecognizedLinesAndValues)
{
    const struct {
        const char* content;
        bool set;
    } cases[] = {
        {"bracketsAlwaysShowShipText=1", true},
        {"  bracketsAlwaysShowShipText= 1  ", true},
        {"a=b\r\nbracketsAlwaysShowShipText=1\r\n", true},
        {"bracketsAlwaysShowShipText=0\nbracketsAlwaysShowShipText=1", true},
        {"bracketsAlwaysShowShipText =1", false},
        {"bracketsalwaysshowshiptext=1", false},
        {"bracketsAlwaysShowShipText=01", false},
        {"bracketsAlwaysShowShipText=true", false},
        {"bracketsAlwaysShowShipText=", false},
        {"x bracketsAlwaysShowShipText=1", false},
        {"bracketsAlwaysShowShipText=1\n\xFF", false}, // not UTF-8: counts as no line
        {"", false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("install/settings_Default/prefs.ini", c.content);
        EXPECT_EQ(read_prefs_flag(dir.path() / "install"), c.set) << c.content;
    }
}

// One profile is off, one is on and one has no prefs.ini, which counts as off and not as a
// failure.
TEST(ReadPrefsFlag, AnyProfileSetsTheInstallsFlag)
{
    TempDir dir;
    dir.write("install/settings_A/prefs.ini", off_line);
    dir.write("install/settings_B/prefs.ini", on_line);
    dir.make_dir("install/settings_C");
    EXPECT_TRUE(read_prefs_flag(dir.path() / "install"));
    EXPECT_FALSE(read_prefs_flag(dir.path() / "missing"));
}

// Each line holding the key is replaced where it stands, whatever its value, and the flag is
// appended only if there was none. Lines are joined by a bare newline with none at the end:
// "a=1\r\nb=2\r\n" becomes "a=1\nb=2\n" plus the flag. Other lines keep their spaces, including
// the one with a space before the equals sign, which reading does not accept either.
TEST(SetPrefsFlag, RewritesEveryProfile)
{
    const struct {
        // Null means the profile has no prefs.ini, which differs from an empty file, though both
        // end up holding the flag line alone.
        const char* before;
        bool on;
        const char* after;
    } cases[] = {
        {nullptr, true, "bracketsAlwaysShowShipText=1"},
        {"", true, "bracketsAlwaysShowShipText=1"},
        {"a=1\r\nb=2\r\n", false, "a=1\nb=2\nbracketsAlwaysShowShipText=0"},
        {"  bracketsAlwaysShowShipText= 1 \nx=y\nbracketsAlwaysShowShipText=5", false,
         "bracketsAlwaysShowShipText=0\nx=y\nbracketsAlwaysShowShipText=0"},
        {"bracketsAlwaysShowShipText =1\n  keep  ", true,
         "bracketsAlwaysShowShipText =1\n  keep  \nbracketsAlwaysShowShipText=1"},
        {"\n\n", true, "\n\nbracketsAlwaysShowShipText=1"},
        {"a=1\r\nb=2\r", true, "a=1\nb=2\r\nbracketsAlwaysShowShipText=1"}, // a '\r' without '\n' belongs to the line
    };
    for (const auto& c : cases) {
        TempDir dir;
        const auto prefs = dir.path() / "install/settings_Default/prefs.ini";
        if (c.before)
            dir.write("install/settings_Default/prefs.ini", c.before);
        else
            dir.make_dir("install/settings_Default");
        ASSERT_TRUE(set_prefs_flag(dir.path() / "install", c.on));
        EXPECT_EQ(read_text(prefs), c.after) << (c.before ? c.before : "(no file)");
    }
}

TEST(SetPrefsFlag, SwitchingOffWritesIntoBothProfiles)
{
    TempDir dir;
    dir.write("install/settings_A/prefs.ini", on_line);
    dir.write("install/settings_B/prefs.ini", "x=1");
    ASSERT_TRUE(read_prefs_flag(dir.path() / "install"));
    ASSERT_TRUE(set_prefs_flag(dir.path() / "install", false));
    EXPECT_EQ(read_text(dir.path() / "install/settings_A/prefs.ini"), off_line);
    // Off is written out even where the flag was absent.
    EXPECT_EQ(read_text(dir.path() / "install/settings_B/prefs.ini"), std::string("x=1\n") + off_line);
    EXPECT_FALSE(read_prefs_flag(dir.path() / "install"));
    // With no profile to write to, the switch succeeds.
    EXPECT_TRUE(set_prefs_flag(dir.path() / "empty-install", true));
}

TEST(SetPrefsFlag, AnUnreadablePrefsFileIsLeftAloneAndStopsTheSwitch)
{
    // Both profiles are unreadable, so the outcome does not depend on which one is visited first.
    TempDir other;
    const auto folder_in_place = other.make_dir("install/settings_A/prefs.ini");
    const auto not_text = other.write("install/settings_B/prefs.ini", "a=\xFF");
    const auto stopped = set_prefs_flag(other.path() / "install", true);
    ASSERT_FALSE(stopped);
    // Whichever profile comes first stops the switch; the failure names its prefs.ini, not the install.
    EXPECT_TRUE(stopped.error().path == folder_in_place || stopped.error().path == not_text) << stopped.error().path;
    EXPECT_TRUE(std::filesystem::is_directory(folder_in_place));
    EXPECT_EQ(read_text(not_text), "a=\xFF");

    TempDir dir;
    dir.make_dir("install/settings_A");
    // A prefs.ini whose metadata cannot be read (a link loop, not a missing file) must not be replaced.
    std::error_code linked;
    // The target is relative to the link's own folder, so the link points at itself and following
    // it can never end.
    std::filesystem::create_symlink("prefs.ini", dir.path() / "install/settings_A/prefs.ini", linked);
    if (linked)
        GTEST_SKIP() << "this system makes no symbolic links here: " << linked.message();
    const auto result = set_prefs_flag(dir.path() / "install", true);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(),
              (PathError{dir.path() / "install/settings_A/prefs.ini", "Too many levels of symbolic links"}));
    // Looks at the link itself, since following it would run into the same loop.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "install/settings_A/prefs.ini"));
}

// The same bytes that merely read as off must fail here, because rewriting the file from decoded
// text could not preserve the invalid byte.
TEST(SetPrefsFlag, InvalidTextIsAnErrorAndStaysUntouched)
{
    TempDir dir;
    const auto prefs = dir.write("install/settings_A/prefs.ini", "a=\xFF");
    const auto result = set_prefs_flag(dir.path() / "install", true);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), (PathError{prefs, "stream did not contain valid UTF-8"}));
    EXPECT_EQ(read_text(prefs), "a=\xFF");
}

} // namespace
