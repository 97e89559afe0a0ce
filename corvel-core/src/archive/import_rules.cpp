/*
 * Decides whether a file from an archive may be written, in steps that each return a reason to
 * refuse it or nothing. The path is judged first, by its shape alone; then the entry's first bytes
 * while it is inflated, so that a wrong file is dropped early; then the whole content. The two
 * checks on bytes share their wording and rely on path_refusal having accepted the path.
 */
#include "archive/import_rules.hpp"

#include <corvel_core/archive/archive_reader.hpp>
#include <corvel_core/archive/archive_target.hpp>
#include <corvel_core/settings/document.hpp>

#include "archive/export_names.hpp"
#include "support/json_file.hpp"

#include <keelcodec/reader.hpp>

#include <algorithm>
#include <vector>

namespace corvel_core {

// What is imported is read back afterwards: no entry may be larger than a file that is read.
static_assert(MAX_ARCHIVE_ENTRY_BYTES == max_settings_file_size && MAX_ARCHIVE_ENTRY_BYTES == max_own_file_size);

namespace {

bool export_writes(std::string_view relative_path)
{
    if (relative_path == "aliases.json")
        return true;
    // "a/settings_b/backups/c.bak" has four components and passes; "a/settings_b/c.bak" has three
    // and is refused, because ".bak" counts only inside "backups".
    const std::vector<std::string_view> components = destination_components(relative_path);
    // install / profile / file, or install / profile / "backups" / file
    if (components.size() == 3)
        return is_profile_folder_name(components[1]) && is_exported_file_name(components[2], false);
    if (components.size() == 4)
        return is_profile_folder_name(components[1]) && components[2] == "backups" &&
               is_exported_file_name(components[3], true);
    return false;
}

// Whether what an export writes under this path (not aliases.json) is a game settings file: all but prefs.ini are.
bool holds_settings(std::string_view relative_path)
{
    const std::vector<std::string_view> components = destination_components(relative_path);
    // Only the exact name is exempt: a backup called "prefs.ini.bak" is still judged as settings.
    return !components.empty() && components.back() != "prefs.ini";
}

std::string settings_refusal(const keelcodec::MarshalError& fault)
{
    return "not a settings file: " + fault.message();
}

} // namespace

std::optional<std::string> path_refusal(std::string_view relative_path)
{
    if (export_writes(relative_path))
        return std::nullopt;
    return std::string("not a file an export writes");
}

std::optional<std::string> content_refusal(std::string_view relative_path, std::string_view bytes)
{
    if (relative_path == "aliases.json") {
        const auto object = parse_json_object(bytes, {});
        // An object without members passes, as all_of holds for an empty range; one value that is
        // not a string refuses the whole file.
        const bool aliases = object && std::ranges::all_of(object->items(), [](const auto& member) {
                                 return member.value().is_string();
                             });
        if (aliases)
            return std::nullopt;
        return std::string("not an object of aliases");
    }
    if (!holds_settings(relative_path))
        return std::nullopt;
    // Judged as decoding judges it, without building the tree.
    const auto validated = keelcodec::validate(bytes);
    if (!validated)
        return settings_refusal(validated.error());
    // Bytes that are well encoded are still refused when their root is not a dict.
    if (!validated->root_is_dict)
        return std::string(settings_errors::unexpected_structure);
    return std::nullopt;
}

std::optional<std::string> opening_refusal(std::string_view relative_path, std::string_view opening)
{
    // Aliases are left to content_refusal, since JSON has to be parsed whole.
    if (relative_path == "aliases.json" || !holds_settings(relative_path))
        return std::nullopt;
    if (const auto fault = keelcodec::opening_fault(opening))
        return settings_refusal(*fault);
    if (keelcodec::opening_root_is_dict(opening) == false)
        return std::string(settings_errors::unexpected_structure);
    // No refusal here is not yet acceptance: a fault further on shows only when content_refusal is
    // given all the bytes.
    return std::nullopt;
}

} // namespace corvel_core
