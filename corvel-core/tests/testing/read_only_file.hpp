#pragma once

#include <filesystem>

// First lines of a test that needs the file read-only for it: skips it where it cannot be made so.
#define SKIP_UNLESS_READ_ONLY(locked)                                                                                  \
    if (!(locked).effective())                                                                                         \
    GTEST_SKIP() << "this system lets the test write a read-only file"

namespace corvel_core::testing {

// Makes the file read-only for the life of the object, so opening it for writing fails on this thread: its write
// permissions (on Windows its read-only attribute) are removed, and where the test runs as root on Linux the
// thread's power to override file permissions is dropped meanwhile. Restores both when destroyed.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(std::filesystem::path path);
    ~ReadOnlyFile();

    // Whether opening the file for writing now fails here: not under Wine run by root, which lets it.
    bool effective() const;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

private:
    std::filesystem::path path_;
    std::filesystem::perms saved_;
    bool override_dropped_ = false;
};

} // namespace corvel_core::testing
