#pragma once

#include <spdlog/sinks/base_sink.h>

#include <cstdio>
#include <expected>
#include <mutex>
#include <string_view>
#include <system_error>

namespace corvel::logging {

// The logger's one destination: every record goes to standard error, then to the log file when it could be opened.
class LogTee final : public spdlog::sinks::base_sink<std::mutex> {
public:
    // Takes ownership of `file` (unbuffered from now on); null means standard error only.
    explicit LogTee(std::FILE* file);
    ~LogTee() override;
    LogTee(const LogTee&) = delete;
    LogTee& operator=(const LogTee&) = delete;

    // Writes one formatted record to standard error (failures ignored) and then wholly to the file.
    // Result: the bytes accepted, or the file's write error ("failed to write whole buffer" when none were taken).
    std::expected<std::size_t, std::error_code> write(std::string_view bytes);

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    // Flushes standard error only: the file is unbuffered.
    void flush_() override;

private:
    std::FILE* file_;
};

} // namespace corvel::logging
