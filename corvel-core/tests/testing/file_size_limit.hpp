#pragma once

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <cstdint>

namespace corvel_core::testing {

// Caps the size of every file this process writes, for the life of the object: a write past the cap fails with
// "File too large" after the bytes before it reached the file, which is how a write that fails midway is made.
// Windows has no such cap: there the object does nothing and available() is false, so those tests skip.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    static bool available();

private:
#ifndef _WIN32
    rlimit saved_{};
    void (*saved_handler_)(int) = nullptr;
#endif
};

} // namespace corvel_core::testing

// First line of a test that needs the cap: skips it where there is none.
#define SKIP_WITHOUT_FILE_SIZE_LIMIT()                                                                                 \
    if (!corvel_core::testing::FileSizeLimit::available())                                                             \
    GTEST_SKIP() << "this system cannot cap the size of the files a process writes"
