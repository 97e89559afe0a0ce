// Any bytes as Corvel's own settings.json and aliases.json. Loading never fails; what loads saves, and loads back
// to what saves the same bytes; saving one alias keeps every other one.
#include "scratch_dir.hpp"

#include <corvel_core/settings/aliases.hpp>
#include <corvel_core/settings/config.hpp>
#include <corvel_core/support/file_io.hpp>

namespace {

namespace fs = std::filesystem;

// A broken input is set aside by the save; removed, so that the runs do not pile them up.
void remove_set_aside(const corvel_core::OwnFileSave& saved)
{
    if (saved.set_aside)
        fs::remove(*saved.set_aside);
}

std::string saved_config(const corvel_core::Config& config, const fs::path& path)
{
    const auto saved = corvel_core::save_config(config, path);
    require(saved.has_value());
    remove_set_aside(*saved);
    const auto bytes = corvel_core::read_file(path);
    require(bytes.has_value());
    return *bytes;
}

void check_config(const fs::path& data_dir)
{
    const corvel_core::Config config = corvel_core::load_config(corvel_core::settings_json_path(data_dir));
    const fs::path saved = scratch_dir() / "saved-settings.json";
    const std::string first = saved_config(config, saved);
    require(saved_config(corvel_core::load_config(saved), saved) == first);
}

void check_aliases(const fs::path& data_dir)
{
    corvel_core::AliasMap expected = corvel_core::load_aliases(data_dir);
    expected["1001"] = "Main";
    const auto saved = corvel_core::save_alias(corvel_core::AppPaths{data_dir, std::nullopt}, "1001", "  Main\t");
    require(saved.has_value());
    remove_set_aside(*saved);
    require(corvel_core::load_aliases(data_dir) == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path data_dir = scratch_dir() / "data";
    fs::create_directories(data_dir);
    write_input(corvel_core::settings_json_path(data_dir), data, size);
    write_input(data_dir / "aliases.json", data, size);
    check_config(data_dir);
    check_aliases(data_dir);
    return 0;
}
