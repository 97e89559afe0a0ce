#include "keelcodec/json.hpp"
#include "keelcodec/reader.hpp"
#include "keelcodec/writer.hpp"

#include "random_tree.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace keelcodec {
namespace {

constexpr int tree_count = 3000;
constexpr int tree_depth = 6;

enum class Path { Stream, Json };

// What `value` becomes on the way through `path`: the stream turns -0.0 into +0.0 and drops a NEWOBJ callable;
// the JSON form writes every NaN as "float:nan" and a reduce state of None as null, which reads back as no state.
MarshalValue expected_after(MarshalValue value, Path path);

void expect_all(std::vector<MarshalValue>& items, Path path) {
    for (MarshalValue& item : items) {
        item = expected_after(std::move(item), path);
    }
}

void expect_all(std::vector<ValuePair>& pairs, Path path) {
    for (auto& [first, second] : pairs) {
        first = expected_after(std::move(first), path);
        second = expected_after(std::move(second), path);
    }
}

MarshalValue expected_after(MarshalValue value, Path path) {
    if (auto* number = value.get_if<double>()) {
        if (path == Path::Stream && *number == 0.0) {
            *number = 0.0;
        }
        if (path == Path::Json && std::isnan(*number)) {
            *number = std::numeric_limits<double>::quiet_NaN();
        }
    } else if (auto* tuple = value.get_if<Tuple>()) {
        expect_all(tuple->items, path);
    } else if (auto* list = value.get_if<List>()) {
        expect_all(list->items, path);
    } else if (auto* dict = value.get_if<Dict>()) {
        expect_all(dict->pairs, path);
    } else if (auto* instance = value.get_if<Instance>()) {
        *instance->state = expected_after(std::move(*instance->state), path);
    } else if (auto* callback = value.get_if<Callback>()) {
        *callback->value = expected_after(std::move(*callback->value), path);
    } else if (auto* reduce = value.get_if<Reduce>()) {
        *reduce->callable = path == Path::Stream && reduce->newobj ? MarshalValue{}
                                                                   : expected_after(std::move(*reduce->callable), path);
        *reduce->args = expected_after(std::move(*reduce->args), path);
        if (reduce->state) {
            **reduce->state = expected_after(std::move(**reduce->state), path);
            if (path == Path::Json && (*reduce->state)->kind() == MarshalValue::Kind::None) {
                reduce->state.reset();
            }
        }
        expect_all(reduce->list_items, path);
        expect_all(reduce->dict_items, path);
    }
    return value;
}

TEST(RoundTrip, StreamGivesBackEveryGeneratedTree) {
    std::mt19937_64 rng(20261215);
    for (int i = 0; i < tree_count; ++i) {
        const MarshalValue tree = testing::random_tree(rng, tree_depth);
        const EncodeOptions options{.checksum = i % 2 == 0, .version = static_cast<std::uint8_t>(i % 3)};
        auto encoded = encode(tree, options);
        ASSERT_TRUE(encoded) << "tree " << i << ": " << encoded.error().message();
        auto decoded = decode(*encoded);
        ASSERT_TRUE(decoded) << "tree " << i << ": " << decoded.error().message();
        ASSERT_EQ(decoded->value, expected_after(tree, Path::Stream)) << "tree " << i;
        EXPECT_EQ(decoded->end, encoded->size()) << "tree " << i;
        EXPECT_EQ(decoded->checksum, options.checksum) << "tree " << i;
    }
}

TEST(RoundTrip, JsonFormAndItsTextGiveBackEveryGeneratedTree) {
    std::mt19937_64 rng(51212026);
    for (int i = 0; i < tree_count; ++i) {
        const MarshalValue tree = testing::random_tree(rng, tree_depth);
        const MarshalValue expected = expected_after(tree, Path::Json);
        const Json json = to_json(tree);
        auto back = from_json(json);
        ASSERT_TRUE(back) << "tree " << i << ": " << back.error().message();
        ASSERT_EQ(*back, expected) << "tree " << i << ": " << json.dump();

        // Through text, doubles must stay doubles and integers integers.
        auto reparsed = parse_json_text(json.dump());
        ASSERT_TRUE(reparsed) << "tree " << i << ": " << reparsed.error().message();
        auto from_text = from_json(*reparsed);
        ASSERT_TRUE(from_text) << "tree " << i << ": " << from_text.error().message();
        ASSERT_EQ(*from_text, expected) << "tree " << i << ": " << json.dump();
    }
}

}  // namespace
}  // namespace keelcodec
