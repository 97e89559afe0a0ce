#include "copy/copy_targets.hpp"

#include <corvel_core/support/platform_files.hpp>

#include "support/path_separator.hpp"

namespace corvel_core {
namespace {

// The next non-empty component at or after `position`, advancing `position` past it.
std::string_view next_component(std::string_view text, std::size_t& position)
{
    while (position < text.size() && is_path_separator(text[position]))
        ++position;
    const std::size_t start = position;
    while (position < text.size() && !is_path_separator(text[position]))
        ++position;
    return text.substr(start, position - start);
}

} // namespace

bool same_path_text(std::string_view a, std::string_view b)
{
    // A leading separator makes a path rooted; "/x" and "x" are different paths.
    const bool a_rooted = !a.empty() && is_path_separator(a.front());
    const bool b_rooted = !b.empty() && is_path_separator(b.front());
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

std::optional<std::filesystem::path::string_type> single_file_key(const std::filesystem::path& path)
{
    std::error_code error;
    const auto links = std::filesystem::hard_link_count(path, error);
    if (error || links != 1)
        return std::nullopt;
    const std::filesystem::path canonical = std::filesystem::canonical(path, error);
    if (error)
        return std::nullopt;
    return canonical.native();
}

void stamp_last_write_time(const std::filesystem::path& target, TimePoint time)
{
    // The write itself succeeded; a time that cannot be set does not undo it.
    (void)platform::set_last_write_time(target, time);
}

} // namespace corvel_core
