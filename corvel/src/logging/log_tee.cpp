/*
 * Copies each record to standard error and then to an optional file that it owns and closes,
 * resuming when the file takes only part of the bytes.
 */
#include "logging/log_tee.hpp"

#include <cerrno>

namespace corvel::logging {

LogTee::LogTee(std::FILE* file) : file_(file)
{
    // setvbuf has to come before any other operation on the stream.
    if (file_ != nullptr)
        std::setvbuf(file_, nullptr, _IONBF, 0);
}

LogTee::~LogTee()
{
    if (file_ != nullptr)
        std::fclose(file_);
}

std::expected<std::size_t, std::error_code> LogTee::write(std::string_view bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    if (file_ == nullptr)
        return bytes.size();
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Cleared so that a nonzero value below comes from this fwrite and not from an earlier
        // call.
        errno = 0;
        const auto written = std::fwrite(bytes.data() + done, 1, bytes.size() - done, file_);
        // If 40 of 100 bytes were taken, the next round offers the remaining 60.
        done += written;
        if (done == bytes.size())
            break;
        if (errno == EINTR) {
            std::clearerr(file_);
            continue;
        }
        if (written == 0 && errno == 0)
            return std::unexpected(std::make_error_code(std::errc::io_error)); // failed to write whole buffer
        if (errno != 0)
            return std::unexpected(std::error_code(errno, std::generic_category()));
    }
    return bytes.size();
}

// base_sink calls this with its mutex held; a direct call of write takes no lock.
void LogTee::sink_it_(const spdlog::details::log_msg& msg)
{
    spdlog::memory_buf_t formatted;
    formatter_->format(msg, formatted);
    // A failing file must never stop standard-error output or the program.
    (void)write(std::string_view(formatted.data(), formatted.size()));
}

void LogTee::flush_()
{
    std::fflush(stderr);
}

} // namespace corvel::logging
