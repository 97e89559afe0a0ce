#include <corvel_core/support/platform_installer.hpp>

#include <corvel_core/support/platform.hpp>

#ifdef _WIN32
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on
#else
#include <spawn.h>
#include <cerrno>
#include <cstring>
extern char** environ;
#endif

#include <string>

namespace corvel_core::platform {

namespace {

Result<void> start_failed(const std::string& reason)
{
    return std::unexpected("Failed to start installer: " + reason);
}

} // namespace

#ifdef _WIN32

Result<void> start_installer(const std::filesystem::path& installer)
{
    // The shell runs the installer with the elevation its manifest asks for.
    const auto code =
        reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", installer.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (code <= 32)
        return start_failed(error_text(std::error_code(static_cast<int>(GetLastError()), std::system_category())));
    return {};
}

#else

Result<void> start_installer(const std::filesystem::path& installer)
{
    const std::string program = installer.string();
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t child = 0;
    const int failure = posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (failure != 0)
        return start_failed(std::strerror(failure));
    return {};
}

#endif

} // namespace corvel_core::platform
