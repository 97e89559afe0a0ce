#include "corvel-core/tests/testing/named_pipe.hpp"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#endif

namespace corvel_core::testing {

NamedPipe::NamedPipe(std::filesystem::path path) : path_(std::move(path))
{
#ifndef _WIN32
    if (mkfifo(path_.c_str(), 0600) != 0)
        return;
    pipe_ = open(path_.c_str(), O_PATH | O_CLOEXEC);
    if (pipe_ == -1)
        return;
    writer_ = std::thread([pipe = path_] {
        const int descriptor = open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
        if (descriptor != -1)
            close(descriptor);
    });
#endif
}

NamedPipe::~NamedPipe()
{
#ifndef _WIN32
    if (absent())
        return;
    // A reader of our own lets a writer still waiting for one go, opened through the pipe itself: the code under test
    // may have renamed or removed it, and the writer waits on the pipe, not on its name. One that is done already,
    // or never found the name, is not held up by it.
    const int reader = open(("/proc/self/fd/" + std::to_string(pipe_)).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer_.join();
    if (reader != -1)
        close(reader);
    close(pipe_);
#endif
}

} // namespace corvel_core::testing
