#include <corvel_core/support/platform_installer.hpp>

#include <corvel_core/support/platform.hpp>

#include "corvel-core/tests/testing/platform_texts.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

using corvel_core::platform::start_installer;

TEST(StartInstaller, RunsTheInstallerWithoutWaitingForIt)
{
    corvel_core::testing::TempDir dir;
    const auto marker = dir.path() / "ran";
#ifdef _WIN32
    // The shell starts a batch file as it starts an installer: through its file association, with no window kept.
    // It notes the switches it was given, which Corvel's installer must understand.
    const auto installer = dir.path() / "installer.cmd";
    std::ofstream(installer) << "@echo %* > \"" << corvel_core::platform::path_text(marker) << "\"\r\n";
#else
    const auto installer = dir.path() / "installer.sh";
    std::ofstream(installer) << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
    std::filesystem::permissions(installer, std::filesystem::perms::owner_all);
#endif

    ASSERT_EQ(start_installer(installer), corvel_core::Result<void>());
    for (int i = 0; i < 1000 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(marker));
#ifdef _WIN32
    // The file is there before the batch file has written its line.
    std::string switches;
    for (int i = 0; i < 1000 && switches.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(marker);
        std::getline(in, switches);
    }
    EXPECT_EQ(switches, "/S /WAITPID=" + std::to_string(GetCurrentProcessId()) + " /RESTART ");
#endif
}

TEST(StartInstaller, MissingInstallerFailsWithTheSystemText)
{
    corvel_core::testing::TempDir dir;
    const auto result = start_installer(dir.path() / "absent.exe");
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "Failed to start installer: " + corvel_core::testing::missing_file_text());
}

} // namespace
