/*
 * Renders a record by appending its pieces to spdlog's buffer: the bracketed level and target,
 * then the message with its continuation lines indented. Colour only adds escape sequences; the
 * visible characters are the same either way.
 */
#include "logging/record_formatter.hpp"

#include <string_view>

namespace corvel::logging {
namespace {

std::string_view level_name(spdlog::level::level_enum level)
{
    switch (level) {
    case spdlog::level::trace:
        return "TRACE";
    case spdlog::level::debug:
        return "DEBUG";
    case spdlog::level::info:
        return "INFO";
    case spdlog::level::warn:
        return "WARN";
    // Covers critical as well as err.
    default:
        return "ERROR";
    }
}

std::string_view level_colour(spdlog::level::level_enum level)
{
    switch (level) {
    case spdlog::level::trace:
        return "\x1b[35m";
    case spdlog::level::debug:
        return "\x1b[34m";
    case spdlog::level::info:
        return "\x1b[32m";
    case spdlog::level::warn:
        return "\x1b[33m";
    default:
        return "\x1b[31m";
    }
}

void append(spdlog::memory_buf_t& dest, std::string_view text)
{
    dest.append(text.data(), text.data() + text.size());
}

constexpr std::string_view dim = "\x1b[2m";
constexpr std::string_view reset = "\x1b[0m";

} // namespace

void RecordFormatter::format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest)
{
    const auto name = level_name(msg.level);
    if (colour_) {
        append(dest, dim);
        append(dest, "[");
        // Ends the dimming first, or the level would be drawn dim too.
        append(dest, reset);
        append(dest, level_colour(msg.level));
        append(dest, name);
        append(dest, reset);
    }
    else {
        append(dest, "[");
        append(dest, name);
    }
    // Counts the name alone, so escape sequences do not upset the alignment: "INFO" gets one blank
    // here, "ERROR" none.
    for (auto pad = name.size(); pad < 5; ++pad)
        append(dest, " ");
    append(dest, " ");
    append(dest, std::string_view(msg.logger_name.data(), msg.logger_name.size()));
    if (colour_) {
        append(dest, dim);
        append(dest, "]");
        append(dest, reset);
        append(dest, " ");
    }
    else {
        append(dest, "] ");
    }
    const std::string_view text(msg.payload.data(), msg.payload.size());
    for (const char c : text) {
        dest.push_back(c);
        // "a\nb" becomes "a", a line break, four blanks and "b"; a message ending in a line break
        // leaves a last line of blanks.
        if (c == '\n')
            append(dest, "    ");
    }
    append(dest, "\n");
}

// spdlog clones a formatter to give each sink its own, so the copy has to carry the colour choice
// along.
std::unique_ptr<spdlog::formatter> RecordFormatter::clone() const
{
    return std::make_unique<RecordFormatter>(colour_);
}

} // namespace corvel::logging
