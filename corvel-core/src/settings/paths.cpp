#include <corvel_core/settings/paths.hpp>

#include <corvel_core/support/platform.hpp>

namespace corvel_core {

std::filesystem::path app_data_dir()
{
    const std::filesystem::path base = platform::roaming_app_data_dir().value_or(platform::temp_dir());
    return base / APP_IDENTIFIER;
}

std::filesystem::path settings_json_path(const std::filesystem::path& data_dir)
{
    return data_dir / "settings.json";
}

std::optional<std::filesystem::path> game_settings_root(const AppPaths& paths)
{
    if (paths.eve_path) {
        std::error_code error;
        // A folder typed into settings.json may use either separator; every path the scan reports shows the system's.
        if (std::filesystem::is_directory(*paths.eve_path, error))
            return std::filesystem::path(*paths.eve_path).make_preferred();
    }
    const auto local = platform::local_app_data_dir();
    if (!local)
        return std::nullopt;
    return *local / "CCP" / "EVE";
}

} // namespace corvel_core
