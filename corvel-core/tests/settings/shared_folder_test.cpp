// Files another local user may have planted in a folder they can write: not the player's, so neither listed nor read.

#include <corvel_core/settings/scan.hpp>
#include <corvel_core/support/platform.hpp>

#include "corvel-core/tests/testing/settings_tree.hpp"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace corvel_core {
namespace {

namespace fs = std::filesystem;
using testing::SettingsTree;

#ifndef _WIN32
Json account_tree()
{
    return Json{{"bytes:audio", {{"bytes:volume", Json{{"tuple", Json::array({"long:1", 3})}}}}}};
}

// Only root can give a file to another user.
constexpr uid_t other_user = 65534;

#endif

// In a sticky or world-writable profile folder, a settings file or backup another user owns is left out of the lists
// and named for the log; in the player's own folder, a file of another owner (copied in with sudo) stays listed.
TEST(SharedFolder, AnotherUsersFilesInAFolderOthersCanWriteAreNotListed)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no sticky folders; its folders' access lists are the system's to keep";
#else
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user takes root";
    struct Case {
        const char* name;
        fs::perms folder;
        bool listed;
    };
    const std::vector<Case> cases{
        {"sticky, open to all", fs::perms::all | fs::perms::sticky_bit, false},
        {"world-writable", fs::perms::all, false},
        {"the player's own", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsTree tree;
        const fs::path mine = tree.add_file("tranquility", "Default", SettingsKind::User, "1", account_tree());
        const fs::path planted = tree.add_file("tranquility", "Default", SettingsKind::User, "2", account_tree());
        const fs::path backup = tree.write("tranquility/settings_Default/backups/b_user_1_1700000000.bak", "x");
        ASSERT_EQ(chown(planted.c_str(), other_user, other_user), 0);
        ASSERT_EQ(chown(backup.c_str(), other_user, other_user), 0);
        for (const fs::path& folder : {planted.parent_path(), backup.parent_path()})
            fs::permissions(folder, c.folder);

        const auto scan = scan_settings(tree.app_paths());

        ASSERT_TRUE(scan) << scan.error();
        ASSERT_EQ(scan->servers.size(), 1u);
        std::vector<std::string> listed;
        for (const auto& file : scan->servers[0].profiles.at(0).users)
            listed.push_back(file.id);
        EXPECT_EQ(listed, (c.listed ? std::vector<std::string>{"1", "2"} : std::vector<std::string>{"1"}));
        EXPECT_EQ(scan->backups.size(), c.listed ? 1u : 0u);
        std::vector<std::string> foreign = scan->foreign_files;
        std::ranges::sort(foreign);
        const std::vector<std::string> left_out =
            c.listed ? std::vector<std::string>{}
                     : std::vector<std::string>{platform::path_text(backup), platform::path_text(planted)};
        EXPECT_EQ(foreign, left_out);
        for (const fs::path& folder : {planted.parent_path(), backup.parent_path()})
            fs::permissions(folder, fs::perms::owner_all);
    }
#endif
}

} // namespace
} // namespace corvel_core
