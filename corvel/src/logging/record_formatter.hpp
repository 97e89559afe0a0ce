#pragma once

#include <spdlog/formatter.h>

#include <memory>

namespace corvel::logging {

// One record per line without a time stamp: "[LEVEL target] message", the level padded to five characters and
// every line break of the message followed by four blanks. With colour on, the level and brackets are coloured.
class RecordFormatter final : public spdlog::formatter {
public:
    explicit RecordFormatter(bool colour) : colour_(colour) {}

    void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override;
    std::unique_ptr<spdlog::formatter> clone() const override;

private:
    bool colour_;
};

} // namespace corvel::logging
