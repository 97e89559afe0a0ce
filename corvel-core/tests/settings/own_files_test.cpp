#include <corvel_core/settings/aliases.hpp>
#include <corvel_core/settings/config.hpp>
#include <corvel_core/settings/paths.hpp>

#include "scoped_clock.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using corvel_core::testing::read_text;
using corvel_core::testing::TempDir;

constexpr std::uintmax_t bound = std::uintmax_t{16} << 20;

// One of Corvel's own files: a valid text of it, whether loading the data folder read that text, and a save.
struct OwnFile {
    std::string name;
    std::string valid;
    std::function<bool(const fs::path& data)> read_back;
    std::function<corvel_core::Result<corvel_core::OwnFileSave>(const fs::path& data)> save;
};

// A file too large to be ours reads as the defaults, and is set aside, not lost, before the next save writes over
// it (the save's result names where it went, as for a file that does not parse); one at the bound still reads.
TEST(OwnFiles, AFileAboveSixteenMebibytesReadsAsBrokenAndIsSetAsideBeforeTheNextSave)
{
    const OwnFile files[] = {
        {"settings.json", "{\"autoBackup\": false}",
         [](const fs::path& data) { return !corvel_core::load_config(data / "settings.json").auto_backup; },
         [](const fs::path& data) { return corvel_core::save_config({}, data / "settings.json"); }},
        {"aliases.json", "{\"1\": \"Main\"}",
         [](const fs::path& data) { return corvel_core::load_aliases(data).contains("1"); },
         [](const fs::path& data) {
             return corvel_core::save_alias({data, {}}, "2", "Alt");
         }},
    };
    const auto clock = corvel_core::testing::ScopedClock::at_unix_seconds(1700000000);
    for (const OwnFile& file : files) {
        for (const std::uintmax_t size : {bound, bound + 1}) {
            const std::string what = file.name + " of " + std::to_string(size) + " bytes";
            TempDir data;
            // Valid JSON either way: white space after the object fills it up.
            const std::string content = file.valid + std::string(size - file.valid.size(), ' ');
            const fs::path path = data.write(file.name, content);
            const bool too_large = size > bound;

            EXPECT_EQ(file.read_back(data.path()), !too_large) << what;
            const auto saved = file.save(data.path());
            ASSERT_TRUE(saved.has_value()) << what << ": " << saved.error();
            if (!too_large) {
                EXPECT_EQ(saved->set_aside, std::nullopt) << what;
                continue;
            }
            const fs::path aside = fs::path(path) += ".broken-1700000000";
            EXPECT_EQ(saved->set_aside, aside) << what;
            EXPECT_EQ(read_text(aside), content) << what;
            EXPECT_LT(fs::file_size(path), 100u) << what << ": the saved file";
        }
    }
}

} // namespace
