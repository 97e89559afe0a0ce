#pragma once

#include <filesystem>

namespace corvel_core::testing {

// Makes the file read-only for the life of the object, so opening it for writing fails on this thread: its write
// permissions (on Windows its read-only attribute) are removed, and where the test runs as root on Linux the
// thread's power to override file permissions is dropped meanwhile. Restores both when destroyed.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(std::filesystem::path path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

private:
    std::filesystem::path path_;
    std::filesystem::perms saved_;
    bool override_dropped_ = false;
};

} // namespace corvel_core::testing
