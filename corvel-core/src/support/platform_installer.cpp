#include <corvel_core/support/platform_installer.hpp>

#include <corvel_core/support/platform.hpp>

#ifdef _WIN32
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on
#else
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <unistd.h> // environ, declared with C linkage as every other unistd.h user in a unity batch sees it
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
    // The installer's own switches (corvel/windows/corvel.nsi).
    const std::wstring switches = L"/S /WAITPID=" + std::to_wstring(GetCurrentProcessId()) + L" /RESTART";
    // The shell runs the installer with the elevation its manifest asks for. Its extended call reports failures
    // through the thread's last error; the plain call's small return codes are not system error codes.
    SHELLEXECUTEINFOW start{};
    start.cbSize = sizeof(start);
    start.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    start.lpVerb = L"open";
    start.lpFile = installer.c_str();
    start.lpParameters = switches.c_str();
    start.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&start))
        return start_failed(error_text(std::error_code(static_cast<int>(GetLastError()), std::system_category())));
    if (start.hProcess != nullptr)
        CloseHandle(start.hProcess);
    return {};
}

bool installer_starts_program()
{
    return true;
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

bool installer_starts_program()
{
    return false;
}

#endif

} // namespace corvel_core::platform
