#include "corvel-core/tests/testing/fresh_process.hpp"
#include "corvel-core/tests/testing/scoped_environment.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

using corvel_core::testing::TempDir;

std::set<std::filesystem::path> entries_of(const std::filesystem::path& folder)
{
    std::set<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        entries.insert(entry.path().filename());
    return entries;
}

// The child runs the test again from its start, making its own temporary folders, and ends without unwinding: it
// must remove them itself. Both runs make them under the temporary folder set here, which the child inherits.
TEST(InFreshProcess, TheChildRemovesTheTemporaryFoldersItsRunOfTheTestMade)
{
    const corvel_core::testing::ScopedEnvironment environment;
    const TempDir test_folder;
    corvel_core::testing::write_text(test_folder.path() / "not" / "yet" / "drone_groups.json", "{}");
    const auto before = entries_of(environment.temp());
    ASSERT_EQ(before.size(), 1U);

    corvel_core::testing::in_fresh_process(
        [&] { corvel_core::testing::write_text(test_folder.path() / "blocked", "a file where a folder should be"); });

    EXPECT_EQ(entries_of(environment.temp()), before);
    EXPECT_FALSE(std::filesystem::exists(test_folder.path() / "blocked")) << "the child wrote into its own folder";
}

} // namespace
