#include <corvel_core/settings/config.hpp>

#include "support/json_file.hpp"
#include "support/json_members.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace corvel_core {
namespace {

constexpr char key_custom_eve_path[] = "customEvePath";
constexpr char key_auto_backup[] = "autoBackup";
constexpr char key_theme[] = "theme";
constexpr char key_locale[] = "locale";
constexpr char key_drone_group_pattern[] = "droneGroupPattern";

// A string-or-null member into `target`; false when the value is of another kind.
bool read_optional_text(const Json& value, std::optional<std::string>& target)
{
    if (value.is_null())
        target.reset();
    else if (value.is_string())
        target = value.get<std::string>();
    else
        return false;
    return true;
}

bool read_theme(const Json& value, std::optional<ThemePreference>& target)
{
    if (value.is_null())
        target.reset();
    else if (value == "light")
        target = ThemePreference::Light;
    else if (value == "dark")
        target = ThemePreference::Dark;
    else
        return false;
    return true;
}

std::optional<Config> config_from_json(const Json& object)
{
    Config config;
    for (const auto& [name, value] : object.items()) {
        bool ok = true;
        if (name == key_custom_eve_path)
            ok = read_optional_text(value, config.custom_eve_path);
        else if (name == key_auto_backup) {
            ok = value.is_boolean();
            if (ok)
                config.auto_backup = value.get<bool>();
        }
        else if (name == key_theme)
            ok = read_theme(value, config.theme);
        else if (name == key_locale)
            ok = read_optional_text(value, config.locale);
        else if (name == key_drone_group_pattern)
            ok = read_optional_text(value, config.drone_group_pattern);
        else
            // Names are unique once parsed: appended without the object's search per name.
            append_new_member(config.extra, name, value);
        if (!ok)
            return std::nullopt;
    }
    return config;
}

std::optional<Config> parse_config(std::string_view text)
{
    const auto object =
        parse_json_object(text, {key_custom_eve_path, key_auto_backup, key_theme, key_locale, key_drone_group_pattern});
    if (!object)
        return std::nullopt;
    return config_from_json(*object);
}

} // namespace

Config load_config(const std::filesystem::path& path)
{
    const auto text = read_own_file(path);
    if (!text)
        return Config{};
    return parse_config(*text).value_or(Config{});
}

Result<OwnFileSave> save_config(const Config& config, const std::filesystem::path& path)
{
    Json object = Json::object();
    if (config.custom_eve_path)
        object[key_custom_eve_path] = *config.custom_eve_path;
    object[key_auto_backup] = config.auto_backup;
    if (config.theme)
        object[key_theme] = *config.theme == ThemePreference::Light ? "light" : "dark";
    if (config.locale)
        object[key_locale] = *config.locale;
    if (config.drone_group_pattern)
        object[key_drone_group_pattern] = *config.drone_group_pattern;
    if (config.extra.is_object()) {
        // Only the known members written above can clash: extra's own names are unique.
        std::vector<std::string> known;
        for (const std::string_view name : member_keys(object))
            known.emplace_back(name);
        for (const auto& [name, value] : config.extra.items())
            // A known key left in extra by a caller must not write a second member of that name.
            if (std::ranges::find(known, name) == known.end())
                append_new_member(object, name, value);
    }
    // A file that read as the defaults is the user's only copy of their settings: keep it before writing over it.
    auto set_aside =
        set_aside_if_unparsable(path, [](std::string_view text) { return parse_config(text).has_value(); });
    if (!set_aside)
        return std::unexpected(std::move(set_aside.error()));
    return write_own_file(object, path, std::move(*set_aside));
}

} // namespace corvel_core
