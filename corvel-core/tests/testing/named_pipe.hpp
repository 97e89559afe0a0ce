#pragma once

#include <filesystem>
#include <thread>
#include <utility>

namespace corvel_core::testing {

// A named pipe (POSIX) whose one writer opens it and closes it again without writing, from a thread of its own: an
// ordinary open for reading waits for that writer and then reads an empty file, so code that should have refused
// the pipe reads it instead of hanging. The writer, waiting for a reader when nothing opened the pipe, is let go and
// joined on destruction, under whatever name the pipe has by then, or none.
class NamedPipe {
public:
    // Made at `path`; absent() tells when the system cannot make one (Windows, or a file system without pipes).
    explicit NamedPipe(std::filesystem::path path);
    ~NamedPipe();
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    bool absent() const { return !writer_.joinable(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    // The pipe itself, not opened for reading or writing: the way back to it once it is renamed or removed.
    int pipe_ = -1;
    std::thread writer_;
};

} // namespace corvel_core::testing
