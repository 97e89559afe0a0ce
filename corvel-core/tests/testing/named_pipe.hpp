#pragma once

#include <filesystem>
#include <thread>
#include <utility>

namespace corvel_core::testing {

// A named pipe (POSIX) whose one writer opens it and closes it again without writing, from a thread of its own: an
// ordinary open for reading waits for that writer and then reads an empty file, so code that should have refused
// the pipe reads it instead of hanging. The writer, waiting for a reader when nothing opened the pipe, is let go and
// joined on destruction.
class NamedPipe {
public:
    // Made at `path`; absent() tells when the system cannot make one (Windows, or a file system without pipes).
    explicit NamedPipe(std::filesystem::path path);
    ~NamedPipe();
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    bool absent() const { return !writer_.joinable(); }
    const std::filesystem::path& path() const { return path_; }
    // The code under test renamed the pipe to `now`: its writer is let go there.
    void moved_to(std::filesystem::path now) { path_ = std::move(now); }

private:
    std::filesystem::path path_;
    std::thread writer_;
};

} // namespace corvel_core::testing
