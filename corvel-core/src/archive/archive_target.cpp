/*
 * Turns a path listed in an archive into the place on disk it stands for, or an error when its
 * text could lead out of the root. The text is cut into components, each is checked, and only then
 * is it joined to the root, one component at a time. The manifest's duplicate check and the import
 * rules cut paths with the same function, so they agree on which file a path means.
 */
#include <corvel_core/archive/archive_target.hpp>

#include <corvel_core/support/platform.hpp>

#include "support/path_separator.hpp"
#include "support/windows_file_names.hpp"

#include <vector>

namespace corvel_core {
namespace {

bool is_ascii_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_plain_component(std::string_view component, PathRules rules)
{
    // A ".." would climb out of the root, and a NUL would end the name early for system calls that
    // take C strings.
    if (component == ".." || component.find('\0') != std::string_view::npos)
        return false;
    if (rules == PathRules::Windows &&
        (component.find(':') != std::string_view::npos || is_windows_device_name(component) ||
         !has_only_windows_storable_characters(component)))
        return false;
    return true;
}

} // namespace

// The components are views into `relative_path`, so its text must outlive them.
std::vector<std::string_view> destination_components(std::string_view relative_path)
{
    std::vector<std::string_view> components;
    std::size_t start = 0;
    // Runs one step past the last character, so that the final component is closed as if a
    // separator followed it.
    for (std::size_t at = 0; at <= relative_path.size(); ++at) {
        if (at == relative_path.size() || is_path_separator(relative_path[at])) {
            const std::string_view component = relative_path.substr(start, at - start);
            // "a//./b" gives "a" and "b". A leading "." is kept, so that archive_target_path sees
            // it and refuses "./a".
            if (!component.empty() && (component != "." || components.empty()))
                components.push_back(component);
            start = at + 1;
        }
    }
    return components;
}

Result<std::filesystem::path> archive_target_path(std::string_view relative_path, const std::filesystem::path& root,
                                                  const std::filesystem::path& data_dir, PathRules rules)
{
    if (relative_path == "aliases.json")
        return data_dir / "aliases.json";
    const auto unsafe = [&] { return std::unexpected("Unsafe path in archive: " + std::string(relative_path)); };
    // A leading separator starts an absolute, network ("\\server\share") or device ("\\?\") path.
    if (!relative_path.empty() && is_path_separator(relative_path.front()))
        return unsafe();
    if (relative_path.size() >= 2 && is_ascii_letter(relative_path[0]) && relative_path[1] == ':')
        return unsafe();
    std::filesystem::path target = root;
    for (const std::string_view text : destination_components(relative_path)) {
        if (text == "." || !is_plain_component(text, rules))
            return unsafe();
        // On Windows "b:c" reads as a path on drive B, which joining would put in the root's place.
        const std::filesystem::path component = platform::path_from_text(text);
        if (component.has_root_path())
            return unsafe();
        target /= component;
    }
    return target;
}

} // namespace corvel_core
