/*
 * Carries out a settings file rewrite from start to finish and finds sections and members in the
 * decoded tree. Both public rewrite functions go through one routine that decodes, applies the
 * caller's change in memory, encodes and only then writes. The lookups come in two kinds: const
 * ones that answer null when something is missing, and ones for writers that create a missing
 * section or return an error.
 */
#include "sections/section_writer.hpp"

#include <corvel_core/copy/copy_groups.hpp>
#include <corvel_core/settings/backups.hpp>
#include <corvel_core/settings/settings_writer.hpp>

#include <keelcodec/json.hpp>

#include <string>
#include <system_error>

namespace corvel_core {

namespace {

// A null `over` means the file is rewritten whatever it holds; only a given version can lead to a
// result with false.
Result<WriteOver> rewrite(const std::filesystem::path& path, const FileVersion* over, bool auto_backup,
                          std::string_view reason, const TreeChange& change)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status))
        return std::unexpected(std::string(settings_errors::file_missing));
    auto file = decode_for_rewrite(path);
    if (!file)
        return std::unexpected(std::move(file.error()));
    // Checked on the bytes decoded: the write below goes only over the file they were read from.
    if (over) {
        // A file decoded for a rewrite always holds the bytes it was decoded from.
        auto found = file_version(*file->previous.bytes); // NOLINT(bugprone-unchecked-optional-access)
        if (found != *over)
            return WriteOver{false, std::move(found)};
    }
    // Edits the decoded tree only, so a change that fails halfway leaves the file as it was.
    if (auto changed = change(file->document.root); !changed)
        return std::unexpected(std::move(changed.error()));
    const auto bytes = encode_settings_file(file->document.root, file->document.checksum);
    if (!bytes)
        return std::unexpected(bytes.error());
    // The backup call is an argument of the write, so it is reached only after the change and the
    // encoding have succeeded.
    if (auto written =
            write_settings_file(path, *bytes, file->previous, backup_before_write(path, reason, auto_backup));
        !written)
        return std::unexpected(written.error().message());
    // The version of the bytes just written, which a caller can pass as `over` for its next save.
    return WriteOver{true, file_version(*bytes)};
}

} // namespace

Result<void> rewrite_settings_file(const std::filesystem::path& path, bool auto_backup, std::string_view reason,
                                   const TreeChange& change)
{
    auto written = rewrite(path, nullptr, auto_backup, reason, change);
    if (!written)
        return std::unexpected(std::move(written.error()));
    return {};
}

Result<WriteOver> rewrite_settings_file_over(const std::filesystem::path& path, const FileVersion& over,
                                             bool auto_backup, std::string_view reason, const TreeChange& change)
{
    return rewrite(path, &over, auto_backup, reason, change);
}

Result<Json*> section_object(Json& root, std::string_view key, std::string_view section_error)
{
    // Tested before the lookup because a member can only be added to an object.
    if (!keelcodec::is_dict_form(root))
        return std::unexpected(std::string(settings_errors::unexpected_structure));
    auto found = root.find(key);
    if (found == root.end())
        found = root.emplace(std::string(key), Json::object()).first;
    if (!keelcodec::is_dict_form(*found))
        return std::unexpected(std::string(section_error));
    // Points into `root`, so it is good only as long as the tree lives and the member is not
    // removed or moved.
    return &*found;
}

const Json* find_ui_section(const Json& root)
{
    return find_object(root, root_ui_section_key(root));
}

Result<Json*> ui_section_object(Json& root)
{
    return section_object(root, root_ui_section_key(root), settings_errors::ui_structure);
}

const Json* find_member(const Json& object, std::string_view key)
{
    // Lets callers chain lookups through values of any JSON kind without testing each one first.
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

const Json* find_object(const Json& object, std::string_view key)
{
    const Json* member = find_member(object, key);
    return member && keelcodec::is_dict_form(*member) ? member : nullptr;
}

} // namespace corvel_core
