#include <corvel_core/settings/aliases.hpp>
#include <corvel_core/settings/config.hpp>
#include <corvel_core/settings/paths.hpp>
#include <corvel_core/support/platform.hpp>

#include "corvel-core/tests/testing/faulty_file_system.hpp"
#include "corvel-core/tests/testing/named_pipe.hpp"
#include "corvel-core/tests/testing/scoped_clock.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using corvel_core::testing::read_text;
using corvel_core::testing::TempDir;

constexpr std::uintmax_t bound = std::uintmax_t{16} << 20;

// One of Corvel's own files: a valid text of it, one that does not parse, whether loading the data folder read the
// valid text, and a save.
struct OwnFile {
    std::string name;
    std::string valid;
    std::string broken;
    std::function<bool(const fs::path& data)> read_back;
    std::function<corvel_core::Result<corvel_core::OwnFileSave>(const fs::path& data)> save;
};

std::vector<OwnFile> own_files()
{
    return {
        {"settings.json", "{\"autoBackup\": false}", "{\"autoBackup\": null}",
         [](const fs::path& data) { return !corvel_core::load_config(data / "settings.json").auto_backup; },
         [](const fs::path& data) { return corvel_core::save_config({}, data / "settings.json"); }},
        {"aliases.json", "{\"1\": \"Main\"}", "{\"1\": \"Main\",}",
         [](const fs::path& data) { return corvel_core::load_aliases(data).contains("1"); },
         [](const fs::path& data) {
             return corvel_core::save_alias({data, {}}, "2", "Alt");
         }},
    };
}

// A file too large to be ours reads as the defaults, and is set aside, not lost, before the next save writes over
// it (the save's result names where it went, as for a file that does not parse); one at the bound still reads.
TEST(OwnFiles, AFileAboveSixteenMebibytesReadsAsBrokenAndIsSetAsideBeforeTheNextSave)
{
    const auto clock = corvel_core::testing::ScopedClock::at_unix_seconds(1700000000);
    for (const OwnFile& file : own_files()) {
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
            EXPECT_EQ(saved->set_aside_reason, corvel_core::SetAsideReason::too_large) << what;
            EXPECT_EQ(read_text(aside), content) << what;
            EXPECT_LT(fs::file_size(path), 100u) << what << ": the saved file";
        }
    }
}

// A named pipe, a folder or a link to a device at the name reads as the defaults without waiting, and is set aside as
// a file that does not parse is, never replaced silently by the rename of the save nor failing every save.
TEST(OwnFiles, NoRegularFileAtTheNameReadsAsTheDefaultsAndIsSetAsideBeforeTheNextSave)
{
    const auto clock = corvel_core::testing::ScopedClock::at_unix_seconds(1700000000);
    for (const OwnFile& file : own_files()) {
        for (const std::string kind : {"named pipe", "folder", "link to /dev/null"}) {
            SCOPED_TRACE(file.name + " as a " + kind);
            TempDir data;
            const fs::path path = data.path() / file.name;
            std::unique_ptr<corvel_core::testing::NamedPipe> pipe;
            if (kind == "named pipe") {
                pipe = std::make_unique<corvel_core::testing::NamedPipe>(path);
                if (pipe->absent())
                    continue; // no named pipes here
            }
            else if (kind == "folder") {
                fs::create_directories(path / "inside");
            }
            else {
                std::error_code no_links;
                fs::create_symlink("/dev/null", path, no_links);
                if (no_links || !fs::exists("/dev/null"))
                    continue;
            }

            EXPECT_FALSE(file.read_back(data.path()));
            const auto saved = file.save(data.path());
            ASSERT_TRUE(saved.has_value()) << saved.error();
            const fs::path aside = fs::path(path) += ".broken-1700000000";
            EXPECT_EQ(saved->set_aside, aside);
            EXPECT_EQ(saved->set_aside_reason, corvel_core::SetAsideReason::not_regular_file);
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << "the new file took the name";
            EXPECT_FALSE(fs::is_regular_file(aside)) << "what stood there was moved aside as it was";
            if (kind == "folder") {
                EXPECT_TRUE(fs::is_directory(aside / "inside"));
            }
            if (kind == "link to /dev/null") {
                EXPECT_TRUE(fs::is_symlink(aside)) << "the link moved, not the device";
            }
        }
    }
}

// A save that fails after the file that did not parse was set aside loses nothing and hides nothing: the file goes back
// to its name, or, where it cannot, the error says where it is.
TEST(OwnFiles, AFailedWriteAfterTheFileWasSetAsidePutsItBackOrSaysWhereItIs)
{
    using corvel_core::testing::Fault;
    using corvel_core::testing::FileCall;
    const std::string io_error = corvel_core::testing::fault_text(std::errc::io_error);
    for (const OwnFile& file : own_files()) {
        for (const bool move_back_fails : {false, true}) {
            SCOPED_TRACE(file.name + (move_back_fails ? ": cannot be moved back" : ": moved back"));
            TempDir data;
            const auto clock = corvel_core::testing::ScopedClock::at_unix_seconds(1'700'000'000);
            const auto path = data.write(file.name, file.broken);
            const auto aside = fs::path(path) += ".broken-1700000000";
            corvel_core::Result<corvel_core::OwnFileSave> saved;
            {
                corvel_core::testing::FaultyFileSystem files({Fault(FileCall::flush, file.name)});
                if (move_back_fails)
                    files.add(Fault(FileCall::move, ".broken-").after(1)); // the move aside passes
                saved = file.save(data.path());
            }
            if (move_back_fails) {
                EXPECT_EQ(saved, std::unexpected(io_error + " (the earlier file is kept as " +
                                                 corvel_core::platform::path_text(aside) + ")"));
                EXPECT_EQ(read_text(aside), file.broken);
                EXPECT_FALSE(fs::exists(path));
            }
            else {
                EXPECT_EQ(saved, std::unexpected(io_error));
                EXPECT_EQ(read_text(path), file.broken);
                EXPECT_FALSE(fs::exists(aside));
            }
        }
    }
}

} // namespace
