#include <corvel_core/settings/prefs.hpp>

#include <corvel_core/settings/file_io.hpp>
#include <corvel_core/settings/model.hpp>
#include <corvel_core/support/platform.hpp>

#include "support/utf8.hpp"

#include <string>
#include <system_error>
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

// The new prefs.ini content, or the I/O error that must stop the switch. Only a prefs.ini that does not exist is
// started afresh; one whose metadata or content cannot be read is left alone.
Result<std::string> new_prefs_content(const std::filesystem::path& prefs, std::string_view flag_line)
{
    std::error_code error;
    const auto status = std::filesystem::status(prefs, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return std::string(flag_line);
    if (error)
        return std::unexpected(platform::error_text(error));
    auto text = read_file(prefs);
    if (!text)
        return std::unexpected(std::move(text.error()));
    if (!is_valid_utf8(*text))
        return std::unexpected(std::string("stream did not contain valid UTF-8"));
    return with_flag_line(*text, flag_line);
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

Result<void> set_prefs_flag(const std::filesystem::path& install_folder, bool on)
{
    const std::string flag_line = std::string(flag_key) + (on ? "1" : "0");
    for (const auto& folder : profile_folders(install_folder)) {
        const std::filesystem::path prefs = folder / "prefs.ini";
        auto content = new_prefs_content(prefs, flag_line);
        if (!content)
            return std::unexpected(std::move(content.error()));
        if (auto written = write_file(prefs, *content); !written)
            return written;
    }
    return {};
}

} // namespace corvel_core
