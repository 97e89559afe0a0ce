/*
 * Checks the geometry of a sectioned list: where each section starts, and which header stays
 * pinned at a scrolled distance. The offsets from the first function are the input of the second,
 * and their last value is where the header after all sections begins.
 */
#include "file_lists/pinned_header.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace corvel::file_lists {
namespace {

TEST(SectionOffsets, AddAHeaderAndTheRowsOfEachSection)
{
    const std::vector<std::size_t> files{2, 0, 3};
    // A header takes 36 and a row 44: 36 + 2 * 44 = 124, an empty section adds 36, and 160 + 36 +
    // 3 * 44 = 328.
    EXPECT_EQ(section_offsets(files), (std::vector<float>{0, 124, 160, 328}));
    EXPECT_EQ(section_offsets({}), (std::vector<float>{0}));
}

TEST(PinnedHeader, FollowsTheScrolledDistance)
{
    // Sections of 2 and 3 files: section 1 begins at 124, "Extra" at 292.
    const std::vector<std::size_t> files{2, 3};
    const auto offsets = section_offsets(files);
    struct Case {
        const char* name;
        float scrolled;
        std::optional<PinnedHeader> expected;
    };
    // The next header pushes the pinned one up once they would overlap: at 104 it is 20 below, so
    // the shift is 20 - 36 = -16.
    const Case cases[] = {
        {"at the top", 0, std::nullopt},
        {"pulled past the top", -20, std::nullopt},
        {"one pixel in", 1, PinnedHeader{0, 0}},
        {"next header 100 px below", 24, PinnedHeader{0, 0}},
        {"next header 36 px below", 88, PinnedHeader{0, 0}},
        {"next header 20 px below", 104, PinnedHeader{0, -16}},
        {"next header at the edge", 124, PinnedHeader{0, -36}},
        {"into the second section", 125, PinnedHeader{1, 0}},
        {"\"Extra\" header at the edge", 292, PinnedHeader{1, -36}},
        {"past the last section", 293, PinnedHeader{2, 0}},
        {"far past it", 5000, PinnedHeader{2, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pinned_header(offsets, c.scrolled), c.expected) << c.name;
}

TEST(PinnedHeader, AServerWithoutFilesPinsOnlyTheExtraHeader)
{
    const auto offsets = section_offsets({});
    EXPECT_EQ(pinned_header(offsets, 0), std::nullopt);
    EXPECT_EQ(pinned_header(offsets, 10), (PinnedHeader{0, 0}));
}

} // namespace
} // namespace corvel::file_lists
