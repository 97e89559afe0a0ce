#include "../src/adler32.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstddef>
#include <random>
#include <string>

namespace keelcodec {
namespace {

std::uint32_t zlib_adler32(std::string_view data)
{
    return static_cast<std::uint32_t>(
        adler32_z(adler32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

// The vector steps take 32 bytes, fold every 16 KiB, and leave a tail to the plain loop, which folds every 5552
// bytes: lengths around each of those edges, at every start offset within a vector, must agree with zlib.
TEST(Adler32, AgreesWithZlibAcrossLengthsAndAlignments)
{
    std::mt19937 rng(7);
    std::string random(40'000, '\0');
    for (char& c : random) {
        c = static_cast<char>(rng());
    }
    for (std::size_t length : {0,    1,    2,    15,    16,    17,    31,    32,    33,    63,    64,    65,
                               5551, 5552, 5553, 11104, 16383, 16384, 16385, 16416, 32768, 32800, 39'000}) {
        for (std::size_t offset = 0; offset < 17; ++offset) {
            const std::string_view data = std::string_view(random).substr(offset, length);
            EXPECT_EQ(adler32(data), zlib_adler32(data)) << "length " << length << ", offset " << offset;
        }
    }
}

// All bytes at their largest drive every sum to its bound: a wrong fold or a lane that overflows shows here.
TEST(Adler32, AgreesWithZlibWhereTheSumsAreLargest)
{
    const std::string ones(1 << 20, '\xFF');
    for (std::size_t length : {std::size_t{5552}, std::size_t{16384}, std::size_t{16384 * 3 + 5}, ones.size()}) {
        const std::string_view data = std::string_view(ones).substr(0, length);
        EXPECT_EQ(adler32(data), zlib_adler32(data)) << "length " << length;
    }
}

TEST(Adler32, IsOneForNoBytes)
{
    EXPECT_EQ(adler32({}), 1u);
}

} // namespace
} // namespace keelcodec
