/*
 * Supplies the error texts that tests can expect for common file failures, plus a path that isn't
 * valid text. Each text is made by passing the platform's own error code through
 * platform::error_text, so nothing is spelled out here.
 */
#include "corvel-core/tests/testing/platform_texts.hpp"

#include <corvel_core/support/platform.hpp>

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace corvel_core::testing {
namespace {

#ifdef _WIN32
std::string system_text(DWORD code)
{
    return platform::error_text(std::error_code(static_cast<int>(code), std::system_category()));
}
#endif

} // namespace

std::string folder_in_place_of_file_text()
{
#ifdef _WIN32
    return system_text(ERROR_ACCESS_DENIED);
#else
    return platform::error_text(std::error_code(EISDIR, std::generic_category()));
#endif
}

std::string missing_file_text()
{
#ifdef _WIN32
    return system_text(ERROR_FILE_NOT_FOUND);
#else
    return platform::error_text(std::error_code(ENOENT, std::generic_category()));
#endif
}

// Windows has separate codes for a missing file and a missing folder on the way to it; POSIX
// reports ENOENT for both.
std::string missing_folder_text()
{
#ifdef _WIN32
    return system_text(ERROR_PATH_NOT_FOUND);
#else
    return platform::error_text(std::error_code(ENOENT, std::generic_category()));
#endif
}

std::string file_in_place_of_folder_text()
{
#ifdef _WIN32
    return system_text(ERROR_PATH_NOT_FOUND);
#else
    return platform::error_text(std::error_code(ENOTDIR, std::generic_category()));
#endif
}

std::string file_in_use_text()
{
#ifdef _WIN32
    return system_text(ERROR_SHARING_VIOLATION);
#else
    // Empty because no sharing violation exists here.
    return {};
#endif
}

std::filesystem::path name_that_is_not_text(std::string_view before, std::string_view after)
{
#ifdef _WIN32
    std::wstring name = platform::path_from_text(before).native();
    // A high surrogate with no low one after it is invalid UTF-16.
    name += wchar_t(0xD800);
    name += platform::path_from_text(after).native();
    return std::filesystem::path(name);
#else
    // The byte 0xFF never occurs in valid UTF-8.
    return std::filesystem::path(std::string(before) + "\xFF" + std::string(after));
#endif
}

} // namespace corvel_core::testing
