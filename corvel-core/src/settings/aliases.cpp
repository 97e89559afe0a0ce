#include <corvel_core/settings/aliases.hpp>

#include <corvel_core/settings/model.hpp>

#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/platform_files.hpp>

#include "settings/write_journal.hpp"
#include "support/json_file.hpp"
#include "support/json_members.hpp"
#include "support/utf8.hpp"

#include <mutex>
#include <system_error>

namespace corvel_core {

std::filesystem::path aliases_path(const std::filesystem::path& data_dir)
{
    return data_dir / "aliases.json";
}

namespace {

// Serialises the read, change and write of aliases.json within the process, so overlapping saves keep both changes.
std::mutex& aliases_file_mutex()
{
    static std::mutex mutex;
    return mutex;
}

AliasMap aliases_of(const Json& object)
{
    AliasMap aliases;
    // One member of another kind is skipped alone: dropping the whole map would let the next save wipe every alias.
    for (const auto& [id, value] : object.items())
        if (value.is_string())
            aliases[id] = value.get<std::string>();
    return aliases;
}

} // namespace

AliasMap load_aliases(const std::filesystem::path& data_dir)
{
    const auto text = read_own_file(aliases_path(data_dir));
    if (!text)
        return {};
    const auto object = parse_json_object(*text, {});
    return object ? aliases_of(*object) : AliasMap{};
}

Result<OwnFileSave> save_alias(const AppPaths& paths, const std::string& id, const std::optional<std::string>& alias)
{
    std::lock_guard lock(aliases_file_mutex());
    std::error_code error;
    std::filesystem::create_directories(paths.data_dir, error);
    if (error)
        return std::unexpected(platform::error_text(error));
    // Another process saving at the same time must not read the file between this one's read and write; an archive
    // import writing aliases.json takes the same lock.
    auto file_lock = platform::lock_file(write_journal::lock_path(aliases_path(paths.data_dir)));
    if (!file_lock)
        return std::unexpected(std::move(file_lock.error()));
    // A file that does not parse reads as no aliases; the user's aliases in it are kept before it is written over.
    std::optional<Json> saved;
    auto set_aside = set_aside_if_unparsable(aliases_path(paths.data_dir), [&saved](std::string_view text) {
        saved = parse_json_object(text, {});
        return saved.has_value();
    });
    if (!set_aside)
        return std::unexpected(std::move(set_aside.error()));
    AliasMap aliases = saved ? aliases_of(*saved) : AliasMap{};
    const std::string_view trimmed = alias ? trim_white_space(*alias) : std::string_view{};
    if (trimmed.empty())
        aliases.erase(id);
    else
        aliases[id] = std::string(trimmed);
    Json object = Json::object();
    // The map's ids are unique: appended without the object's search per name.
    for (const auto& [alias_id, text] : aliases)
        append_new_member(object, alias_id, text);
    return write_own_file(object, aliases_path(paths.data_dir), std::move(*set_aside));
}

Result<std::string> display_name_for_file(const AppPaths& paths, const std::filesystem::path& settings_file)
{
    auto name = parse_settings_file_name(settings_file);
    if (!name)
        return std::unexpected(std::move(name.error()));
    const AliasMap aliases = load_aliases(paths.data_dir);
    const auto found = aliases.find(name->id);
    return found != aliases.end() ? found->second : name->id;
}

} // namespace corvel_core
