/*
 * Opens an existing file for reading on Windows and keeps the handle until destruction; on other
 * systems both constructor and destructor do nothing.
 */
#include "corvel-core/tests/testing/held_open_file.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace corvel_core::testing {

HeldOpenFile::HeldOpenFile([[maybe_unused]] const std::filesystem::path& path)
{
#ifdef _WIN32
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, not null, so handle_ stays null and the
    // destructor closes nothing.
    if (handle != INVALID_HANDLE_VALUE)
        handle_ = handle;
#endif
}

HeldOpenFile::~HeldOpenFile()
{
#ifdef _WIN32
    if (handle_ != nullptr)
        CloseHandle(static_cast<HANDLE>(handle_));
#endif
}

} // namespace corvel_core::testing
