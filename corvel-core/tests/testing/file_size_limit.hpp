#pragma once

#include <sys/resource.h>

#include <cstdint>

namespace corvel_core::testing {

// Caps the size of every file this process writes, for the life of the object: a write past the cap fails with
// "File too large" after the bytes before it reached the file, which is how a write that fails midway is made.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*saved_handler_)(int) = nullptr;
};

} // namespace corvel_core::testing
