#include <corvel_core/support/platform_installer.hpp>

#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

using corvel_core::platform::start_installer;

TEST(StartInstaller, RunsTheInstallerWithoutWaitingForIt)
{
    corvel_core::testing::TempDir dir;
    const auto installer = dir.path() / "installer.sh";
    const auto marker = dir.path() / "ran";
    {
        std::ofstream script(installer);
        script << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
    }
    std::filesystem::permissions(installer, std::filesystem::perms::owner_all);

    ASSERT_TRUE(start_installer(installer).has_value());
    for (int i = 0; i < 500 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST(StartInstaller, MissingInstallerFailsWithTheSystemText)
{
    corvel_core::testing::TempDir dir;
    const auto result = start_installer(dir.path() / "absent.exe");
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "Failed to start installer: No such file or directory");
}

} // namespace
