/*
 * Takes write permission from a file and gives it back on destruction. The permission bits alone
 * do not stop root on Linux, so there the override capability is dropped as well. Capabilities
 * belong to a thread, so destroy the object on the thread that made it.
 */
#include "corvel-core/tests/testing/read_only_file.hpp"

#include <corvel_core/support/platform_files.hpp>

#ifdef __linux__
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace corvel_core::testing {
namespace {

#ifdef __linux__
// Sets whether this thread may override file permissions (CAP_DAC_OVERRIDE); false when it could not change it.
bool set_permission_override(bool allowed)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    const unsigned bit = 1u << CAP_DAC_OVERRIDE;
    // Only a permitted capability can be made effective. Dropping leaves the permitted set alone,
    // which lets the destructor raise it again.
    if (allowed)
        data[0].effective |= bit & data[0].permitted;
    else
        data[0].effective &= ~bit;
    return syscall(SYS_capset, &header, data) == 0;
}
#endif

} // namespace

ReadOnlyFile::ReadOnlyFile(std::filesystem::path path) : path_(std::move(path))
{
    namespace fs = std::filesystem;
    saved_ = fs::status(path_).permissions();
    fs::permissions(path_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
#ifdef __linux__
    override_dropped_ = geteuid() == 0 && set_permission_override(false);
#endif
}

bool ReadOnlyFile::effective() const
{
    // This mode asks for writing without truncating, so the probe leaves the content intact.
    return platform::open_file(path_, "r+b") == nullptr;
}

ReadOnlyFile::~ReadOnlyFile()
{
#ifdef __linux__
    if (override_dropped_)
        set_permission_override(true);
#endif
    std::error_code ignored;
    std::filesystem::permissions(path_, saved_, ignored);
}

} // namespace corvel_core::testing
