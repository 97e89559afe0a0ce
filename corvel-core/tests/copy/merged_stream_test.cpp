#include "../../src/copy/merged_stream.hpp"

#include <corvel_core/copy/copy_groups.hpp>

#include "corvel-core/tests/testing/copy_trees.hpp"
#include "corvel-core/tests/testing/json_road_copy.hpp"

#include <keelcodec/reader.hpp>
#include <keelcodec/writer.hpp>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace corvel_core {
namespace {

using corvel_core::testing::StreamHeader;
using keelcodec::MarshalValue;

struct Outcome {
    std::optional<std::string> json_road;
    std::optional<std::string> tree_road;
};

std::vector<const CopyGroup*> known_groups(const std::vector<std::string>& ids)
{
    std::vector<const CopyGroup*> groups;
    for (const std::string& id : ids)
        if (const CopyGroup* group = copy_group(id))
            groups.push_back(group);
    return groups;
}

Outcome both_roads(const std::string& source, const std::string& target, const std::vector<std::string>& keep)
{
    const auto decoded_source = keelcodec::decode(source);
    const auto decoded_target = keelcodec::decode(target);
    EXPECT_TRUE(decoded_source && decoded_target);
    if (!decoded_source || !decoded_target)
        return {};
    const CopySource copy(decoded_source->value, known_groups(keep));
    auto merged = copy.merged_with(*decoded_target);
    return {corvel_core::testing::json_road_copy(source, target, keep),
            merged ? std::optional(std::move(*merged)) : std::nullopt};
}

// The ids to keep: each group of the kind ticked or not at random, now and then one of the other kind or an
// unknown id, in table order as the copy action passes them.
std::vector<std::string> random_keep(std::mt19937_64& rng, SettingsKind kind)
{
    std::vector<std::string> keep;
    const std::uint64_t mode = rng() % 8;
    for (const CopyGroup& group : COPY_GROUPS) {
        const bool of_kind = group_applies_to(group, kind);
        const bool ticked = mode == 0 ? false : mode == 1 ? of_kind : (of_kind ? rng() % 2 == 0 : rng() % 8 == 0);
        if (ticked)
            keep.emplace_back(group.id);
    }
    if (rng() % 10 == 0)
        keep.insert(keep.begin() + static_cast<std::ptrdiff_t>(rng() % (keep.size() + 1)), "no-such-group");
    return keep;
}

// The differential check: over generated trees of both kinds, every group kept or not, both headers, with and
// without a check block and with shared objects, the tree road writes exactly the bytes of the JSON road and
// skips exactly the targets it skips (now and then a target whose root is a tuple, no dict).
TEST(MergedStream, WritesByteForByteWhatTheJsonRoadWrites)
{
    std::mt19937_64 rng(20261215);
    int written = 0;
    int skipped = 0;
    for (const SettingsKind kind : {SettingsKind::User, SettingsKind::Char}) {
        for (int i = 0; i < 250; ++i) {
            const MarshalValue source_tree = corvel_core::testing::copy_tree(rng, kind);
            const MarshalValue target_tree = corvel_core::testing::copy_tree(rng, kind);
            const auto source = corvel_core::testing::stream_with_shared_values(
                source_tree, i % 2 ? StreamHeader::Map : StreamHeader::Sequential, i % 3 == 0);
            const auto target =
                i % 25 == 7 ? *keelcodec::encode(MarshalValue{keelcodec::Tuple{{target_tree}}}, {.checksum = true})
                            : corvel_core::testing::stream_with_shared_values(
                                  target_tree, i % 4 < 2 ? StreamHeader::Map : StreamHeader::Sequential, i % 5 < 2);
            const std::vector<std::string> keep = random_keep(rng, kind);
            const Outcome outcome = both_roads(source, target, keep);
            ASSERT_EQ(outcome.tree_road.has_value(), outcome.json_road.has_value()) << "case " << i;
            if (outcome.json_road) {
                ASSERT_EQ(*outcome.tree_road, *outcome.json_road) << "case " << i;
                ++written;
            }
            else {
                ++skipped;
            }
        }
    }
    // Both outcomes occur, so neither road's skipping goes untested.
    EXPECT_GT(written, 300);
    EXPECT_GT(skipped, 0);
}

// Roots whose JSON form is a one-member object ("tuple", "instance"...) or no object at all.
TEST(MergedStream, RootsOfOtherKindsAsTheJsonRoadTreatsThem)
{
    std::mt19937_64 rng(77);
    const MarshalValue settings = corvel_core::testing::copy_tree(rng, SettingsKind::Char);
    const std::vector<MarshalValue> roots = {
        MarshalValue{keelcodec::Tuple{{settings, MarshalValue{std::int64_t{1}}}}},
        MarshalValue{keelcodec::Instance{"cls", settings}},
        MarshalValue{keelcodec::List{{settings}}},
        MarshalValue{std::int64_t{5}},
        settings,
    };
    const std::vector<std::vector<std::string>> keeps = {{}, {"windows"}, {"chat"}, {"windows", "chat", "neocom"}};
    for (std::size_t s = 0; s < roots.size(); ++s) {
        for (std::size_t t = 0; t < roots.size(); ++t) {
            const auto source = *keelcodec::encode(roots[s], {.checksum = false, .version = 1});
            const auto target = *keelcodec::encode(roots[t], {.checksum = true, .version = 1});
            for (const auto& keep : keeps) {
                const Outcome outcome = both_roads(source, target, keep);
                EXPECT_EQ(outcome.tree_road, outcome.json_road) << s << " onto " << t << ", " << keep.size();
            }
        }
    }
}

} // namespace
} // namespace corvel_core
