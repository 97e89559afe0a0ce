#include "copy/copy_targets.hpp"

#include <corvel_core/settings/document.hpp>
#include <corvel_core/settings/file_io.hpp>

#include <algorithm>
#include <chrono>
#include <string>
#include <system_error>

namespace corvel_core {
namespace {

bool is_separator(char c)
{
    return c == '/' || c == '\\';
}

// The next non-empty component at or after `position`, advancing `position` past it.
std::string_view next_component(std::string_view text, std::size_t& position)
{
    while (position < text.size() && is_separator(text[position]))
        ++position;
    const std::size_t start = position;
    while (position < text.size() && !is_separator(text[position]))
        ++position;
    return text.substr(start, position - start);
}

bool is_absent(const std::filesystem::path& path)
{
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    return status.type() == std::filesystem::file_type::not_found;
}

bool holds(const std::filesystem::path& path, const std::optional<std::vector<std::uint8_t>>& content)
{
    if (!content)
        return is_absent(path);
    const auto now = read_file_bytes(path);
    return now && *now == *content;
}

bool put_back(const std::filesystem::path& path, const std::optional<std::vector<std::uint8_t>>& previous)
{
    if (previous)
        return write_file(path, *previous).has_value();
    std::error_code error;
    std::filesystem::remove(path, error);
    return !error;
}

} // namespace

bool same_path_text(std::string_view a, std::string_view b)
{
    // A leading separator makes a path rooted; "/x" and "x" are different paths.
    const bool a_rooted = !a.empty() && is_separator(a.front());
    const bool b_rooted = !b.empty() && is_separator(b.front());
    if (a_rooted != b_rooted)
        return false;
    std::size_t a_position = 0;
    std::size_t b_position = 0;
    for (;;) {
        const std::string_view a_component = next_component(a, a_position);
        const std::string_view b_component = next_component(b, b_position);
        if (a_component != b_component)
            return false;
        if (a_component.empty())
            return true;
    }
}

Result<std::optional<std::vector<std::uint8_t>>> current_content(const std::filesystem::path& target)
{
    if (is_absent(target))
        return std::optional<std::vector<std::uint8_t>>();
    auto bytes = read_file_bytes(target);
    if (!bytes)
        return std::unexpected(bytes.error());
    return std::optional(std::move(*bytes));
}

Result<WriteOutcome> overwrite_target(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                      const std::optional<std::vector<std::uint8_t>>& previous)
{
    const auto written = write_file(target, bytes);
    if (written)
        return WriteOutcome::Written;
    // A write that failed before touching the file (no folder, no permission) leaves it as it was; one that failed
    // after truncating must be undone, and when that is impossible the caller has to hear of it.
    if (put_back(target, previous) || holds(target, previous))
        return WriteOutcome::LeftAsItWas;
    return std::unexpected(std::string(settings_errors::write_failed_prefix) + written.error());
}

void stamp_last_write_time(const std::filesystem::path& target, TimePoint time)
{
    std::error_code ignored;
    std::filesystem::last_write_time(target, std::chrono::file_clock::from_sys(time), ignored);
}

} // namespace corvel_core
