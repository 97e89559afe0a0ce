#pragma once

#include <corvel_core/settings/paths.hpp>

#include <array>
#include <filesystem>
#include <fstream>
#include <string_view>

// What the archive fuzzers find on disk before an import, and what their seed archives are exported from (some
// files the same, some changed, some missing): a settings root "eve" and a data folder "data" in one folder.
struct FixtureFile {
    std::string_view relative; // below the folder holding "eve" and "data"
    std::string_view content;
};

inline constexpr std::array<FixtureFile, 5> FIXTURE_FILES{{
    {"eve/tranquility/settings_Default/core_user_1001.dat", "account 1001"},
    {"eve/tranquility/settings_Default/core_char_90000001.dat", "character 90000001"},
    {"eve/tranquility/settings_Default/prefs.ini", "bracketsAlwaysShowShipText=1\n"},
    {"eve/tranquility/settings_Default/backups/manual_user_1001_1700000000.bak", "backup of 1001"},
    {"data/aliases.json", "{\n  \"1001\": \"Main\"\n}"},
}};

inline corvel_core::AppPaths fixture_paths(const std::filesystem::path& folder)
{
    return corvel_core::AppPaths{folder / "data", folder / "eve"};
}

// Writes the fixture's files below `folder` (its folders created); false when one cannot be written.
inline bool write_fixture(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder / "eve");
    std::filesystem::create_directories(folder / "data");
    for (const FixtureFile& file : FIXTURE_FILES) {
        const auto path = folder / file.relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(file.content.data(), static_cast<std::streamsize>(file.content.size()));
        if (!out)
            return false;
    }
    return true;
}
