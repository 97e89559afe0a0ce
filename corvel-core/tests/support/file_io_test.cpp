/*
 * Writes files and reads them back through read_file, as text, and read_file_bytes, as a byte
 * vector, expecting both to give the same content, and to fail alike on a folder or a missing
 * path. Each test works in a TempDir of its own.
 */
#include <corvel_core/support/file_io.hpp>

#include "corvel-core/tests/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sizes around the reader's buffer steps: empty, tiny, one read buffer exactly and one byte more, several.
TEST(FileIo, ReadsBackEveryByteWhateverTheSize)
{
    corvel_core::testing::TempDir dir;
    for (const std::size_t size : {0UL, 1UL, 65535UL, 65536UL, 65537UL, 300001UL}) {
        std::string content(size, '\0');
        // The pattern repeats every 251 bytes, which does not divide 65536: byte 0 is 0 but byte
        // 65536 is 12, so a buffer dropped, repeated or swapped shows up.
        for (std::size_t i = 0; i < size; ++i)
            content[i] = static_cast<char>(i * 131 % 251);
        const auto path = dir.path() / ("file_" + std::to_string(size));
        ASSERT_TRUE(corvel_core::write_file(path, content));

        const auto text = corvel_core::read_file(path);
        ASSERT_TRUE(text) << size;
        EXPECT_EQ(*text, content) << size;
        const auto bytes = corvel_core::read_file_bytes(path);
        ASSERT_TRUE(bytes) << size;
        EXPECT_EQ(*bytes, std::vector<std::uint8_t>(content.begin(), content.end())) << size;
    }
}

TEST(FileIo, FolderOrMissingFileFailsWithThePlatformText)
{
    corvel_core::testing::TempDir dir;
    for (const auto& path : {dir.path(), dir.path() / "missing.dat"}) {
        const auto text = corvel_core::read_file(path);
        ASSERT_FALSE(text);
        EXPECT_FALSE(text.error().empty());
        EXPECT_FALSE(corvel_core::read_file_bytes(path));
    }
}

} // namespace
