#include <corvel_core/settings/prefs.hpp>

#include <corvel_core/settings/model.hpp>
#include <corvel_core/settings/settings_writer.hpp>
#include <corvel_core/support/file_io.hpp>

#include "support/utf8.hpp"

#include <span>
#include <string>
#include <vector>

namespace corvel_core {
namespace {

constexpr std::string_view flag_key = "bracketsAlwaysShowShipText=";

// Lines split at '\n', a '\r' right before it dropped; a last line without '\n' counts (a '\r' ending it is its own),
// an empty text has none.
std::vector<std::string_view> split_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (end == std::string_view::npos) {
            lines.push_back(text);
            break;
        }
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The flag's value when the line is the flag's line, else absent.
std::optional<std::string_view> flag_value(std::string_view line)
{
    const std::string_view trimmed = trim_white_space(line);
    if (!trimmed.starts_with(flag_key))
        return std::nullopt;
    return trim_white_space(trimmed.substr(flag_key.size()));
}

bool text_sets_flag(std::string_view text)
{
    for (std::string_view line : split_lines(text))
        if (flag_value(line) == "1")
            return true;
    return false;
}

std::string with_flag_line(std::string_view text, std::string_view flag_line)
{
    std::string content;
    bool replaced = false;
    for (std::string_view line : split_lines(text)) {
        const bool is_flag = flag_value(line).has_value();
        replaced = replaced || is_flag;
        content.append(is_flag ? flag_line : line);
        content += '\n';
    }
    if (!replaced) {
        content.append(flag_line);
        content += '\n';
    }
    content.pop_back(); // no line break after the last line
    return content;
}

// The new prefs.ini content for what it held when read, or the error that must stop the switch. Only a prefs.ini
// that does not exist is started afresh.
Result<std::string> new_prefs_content(const PreviousContent& previous, std::string_view flag_line)
{
    if (!previous.bytes)
        return std::string(flag_line);
    const std::string_view text(reinterpret_cast<const char*>(previous.bytes->data()), previous.bytes->size());
    if (!is_valid_utf8(text))
        return std::unexpected(std::string("stream did not contain valid UTF-8"));
    return with_flag_line(text, flag_line);
}

} // namespace

bool read_prefs_flag(const std::filesystem::path& install_folder)
{
    for (const auto& folder : profile_folders(install_folder)) {
        const auto text = read_file(folder / "prefs.ini");
        if (text && is_valid_utf8(*text) && text_sets_flag(*text))
            return true;
    }
    return false;
}

PathResult<void> set_prefs_flag(const std::filesystem::path& install_folder, bool on)
{
    const std::string flag_line = std::string(flag_key) + (on ? "1" : "0");
    for (const auto& folder : profile_folders(install_folder)) {
        const std::filesystem::path prefs = folder / "prefs.ini";
        // The game writes this file too: it goes through the guarded writer like the settings files. One whose
        // metadata or content cannot be read is left alone.
        const auto previous = read_previous_content(prefs);
        if (!previous)
            return std::unexpected(PathError{prefs, previous.error()});
        auto content = new_prefs_content(*previous, flag_line);
        if (!content)
            return std::unexpected(PathError{prefs, std::move(content.error())});
        const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(content->data()), content->size());
        if (auto written = write_settings_file(prefs, bytes, *previous); !written)
            return std::unexpected(PathError{prefs, std::move(written.error().reason)});
    }
    return {};
}

} // namespace corvel_core
