#include <corvel_core/support/platform_files.hpp>

#include <corvel_core/support/platform.hpp>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace corvel_core::platform {
namespace {

std::atomic<DiskFlush> installed_flush{nullptr};

std::string errno_text()
{
    return error_text(std::error_code(errno, std::generic_category()));
}

Result<void> system_disk_flush(std::FILE* file)
{
#ifdef _WIN32
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle))
        return std::unexpected(error_text(std::error_code(static_cast<int>(GetLastError()), std::system_category())));
#else
    errno = 0;
    if (fsync(fileno(file)) != 0)
        return std::unexpected(errno_text());
#endif
    return {};
}

} // namespace

FileHandle open_file(const std::filesystem::path& path, const char* mode)
{
#ifdef _WIN32
    const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
    return FileHandle(_wfopen(path.c_str(), wide_mode.c_str()));
#else
    return FileHandle(std::fopen(path.c_str(), mode));
#endif
}

Result<void> flush_to_disk(std::FILE* file)
{
    errno = 0;
    if (std::fflush(file) != 0)
        return std::unexpected(errno_text());
    const DiskFlush flush = installed_flush.load();
    return flush ? flush(file) : system_disk_flush(file);
}

void set_disk_flush(DiskFlush flush)
{
    installed_flush.store(flush);
}

} // namespace corvel_core::platform
