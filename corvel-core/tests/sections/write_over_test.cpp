#include <corvel_core/sections/formations.hpp>
#include <corvel_core/sections/window_layout.hpp>
#include <corvel_core/settings/file_version.hpp>

#include "corvel-core/tests/testing/section_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace corvel_core {
namespace {

using corvel_core::testing::SectionFile;

Json entry(Json value)
{
    return Json{{"tuple", Json::array({"long:5", std::move(value)})}};
}

FileVersion version_on_disk(const SectionFile& file)
{
    const auto read = decode_versioned(file.path());
    EXPECT_TRUE(read) << read.error();
    return read ? read->version : FileVersion{};
}

// Puts `bytes` in place of the file, as the game saves one: a new file renamed over the old.
void replace_file(const std::filesystem::path& path, std::string_view bytes)
{
    const auto fresh = path.parent_path() / "fresh.tmp";
    std::ofstream(fresh, std::ios::binary) << bytes;
    std::filesystem::rename(fresh, path);
}

std::size_t backup_count(const SectionFile& file)
{
    std::size_t count = 0;
    if (std::filesystem::exists(file.backups()))
        for ([[maybe_unused]] const auto& item : std::filesystem::directory_iterator(file.backups()))
            ++count;
    return count;
}

// Each editor's writer, writing its section into `file` only over `over`, with a backup.
struct Writer {
    const char* name;
    SettingsKind kind;
    Json tree;
    std::function<Result<WriteOver>(const SectionFile&, const FileVersion&)> write;
};

std::vector<Writer> writers()
{
    WindowEntry window;
    window.id = "bytes:overview";
    window.has_geometry = true;
    window.width = 300;
    window.height = 200;
    window.open = true;
    return {
        {"window layout", SettingsKind::Char,
         Json{{"bytes:windows", {{"bytes:openWindows", entry(Json{{"bytes:market", true}})}}}, {"bytes:ui", {}}},
         [window](const SectionFile& file, const FileVersion& over) {
             return write_window_layout_over(file.path(), over, {window}, true);
         }},
        {"formations", SettingsKind::User, Json{{"bytes:ui", Json::object()}},
         [](const SectionFile& file, const FileVersion& over) {
             return save_formations_over(file.path(), over, {StoredFormation{"Pinpoint", {Probe{1, 2, 3, 4}}, 0}},
                                         true);
         }},
    };
}

TEST(WriteOver, WritesOnlyOverTheVersionReadAndTellsTheVersionItLeaves)
{
    for (const auto& writer : writers()) {
        SCOPED_TRACE(writer.name);
        SectionFile file(writer.tree, writer.kind);
        const auto loaded = version_on_disk(file);

        // Another program changes the file after it was read: it stays as that program left it, with no backup.
        const auto theirs = file.read();
        auto changed = theirs;
        changed.root["bytes:theirs"] = 1;
        const auto encoded = *encode_settings_file(changed.root, true);
        replace_file(file.path(), std::string(encoded.begin(), encoded.end()));
        const auto their_bytes = file.bytes();
        const auto refused = writer.write(file, loaded);
        ASSERT_TRUE(refused) << refused.error();
        EXPECT_EQ(*refused, (WriteOver{false, version_on_disk(file)}));
        EXPECT_NE(refused->version, loaded);
        EXPECT_EQ(file.bytes(), their_bytes);
        EXPECT_EQ(backup_count(file), 0u);

        // Over the version found, the write goes through, keeps their change and tells the version it wrote,
        // which the next write goes over.
        const auto written = writer.write(file, refused->version);
        ASSERT_TRUE(written) << written.error();
        EXPECT_TRUE(written->written);
        EXPECT_EQ(written->version, version_on_disk(file));
        EXPECT_EQ(file.read().root["bytes:theirs"], 1);
        EXPECT_EQ(backup_count(file), 1u);
        file.clock().advance(std::chrono::seconds(1));
        const auto again = writer.write(file, written->version);
        ASSERT_TRUE(again) << again.error();
        EXPECT_TRUE(again->written);
    }
}

TEST(WriteOver, TheSameBytesWrittenAgainAreTheSameVersion)
{
    for (const auto& writer : writers()) {
        SCOPED_TRACE(writer.name);
        SectionFile file(writer.tree, writer.kind);
        const auto loaded = version_on_disk(file);
        // The game saves a file it did not change: a new write time, the bytes as they were.
        replace_file(file.path(), file.bytes());
        const auto written = writer.write(file, loaded);
        ASSERT_TRUE(written) << written.error();
        EXPECT_TRUE(written->written);
    }
}

TEST(WriteOver, AMissingFileIsStillTheFirstError)
{
    for (const auto& writer : writers()) {
        SCOPED_TRACE(writer.name);
        SectionFile file(writer.tree, writer.kind);
        const auto loaded = version_on_disk(file);
        std::filesystem::remove(file.path());
        EXPECT_EQ(writer.write(file, loaded).error(), "Settings file does not exist");
        EXPECT_EQ(backup_count(file), 0u);
    }
}

} // namespace
} // namespace corvel_core
