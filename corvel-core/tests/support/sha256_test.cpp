/*
 * Checks the hashing in two steps. Fixed digests pin down sha256_hex first; file_sha256 is then
 * compared with sha256_hex on the same bytes, so its test is only as good as the first.
 */
#include <corvel_core/support/sha256.hpp>

#include "corvel-core/tests/testing/platform_texts.hpp"
#include "corvel-core/tests/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using corvel_core::file_sha256;
using corvel_core::sha256_hex;

TEST(Sha256Hex, MatchesTheStandardTestVectorsInLowerCaseHex)
{
    struct Case {
        std::string input;
        const char* digest;
    };
    // The lengths exercise the padding of 64-byte blocks. Empty input is padding alone; 56 bytes
    // leave no room for the marker byte and 8-byte length (56 + 1 + 8 = 65), forcing a second
    // block; a million bytes fill exactly 15625 blocks, so the padding gets its own.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sha256_hex(c.input), c.digest) << c.input.substr(0, 60);
}

TEST(FileSha256, HashesTheWholeFileAndNamesThePathWhenItCannotBeRead)
{
    corvel_core::testing::TempDir temp;
    const auto file = temp.write("a.dat", "abc");

    EXPECT_EQ(file_sha256(file), sha256_hex(std::string("abc")));
    EXPECT_EQ(file_sha256(temp.path() / "missing.dat"),
              std::unexpected("Failed to read " + (temp.path() / "missing.dat").string() + ": " +
                              corvel_core::testing::missing_file_text()));
    EXPECT_EQ(file_sha256(temp.path()),
              std::unexpected("Failed to read " + temp.path().string() + ": not a regular file"));
}

} // namespace
