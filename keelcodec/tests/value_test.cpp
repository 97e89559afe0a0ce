#include "keelcodec/error.hpp"
#include "keelcodec/json.hpp"
#include "keelcodec/reader.hpp"
#include "keelcodec/value.hpp"
#include "keelcodec/writer.hpp"

#include <gtest/gtest.h>

namespace keelcodec {
namespace {

TEST(TypeName, NamesAssignedAndUnassignedTypes) {
    EXPECT_EQ(type_name(1), "NONE");
    EXPECT_EQ(type_name(45), "MARK");
    EXPECT_EQ(type_name(47), "LONG");
    for (std::uint8_t unassigned : {0, 24, 29, 30, 48, 63, 255}) {
        EXPECT_EQ(type_name(unassigned), "UNKNOWN") << int(unassigned);
    }
}

TEST(MarshalValueTest, DictKeepsRepeatedKeysInOrderAndCopiesDeeply) {
    MarshalValue dict{Dict{{{Str{"a"}, std::int64_t{1}}, {Str{"a"}, std::int64_t{2}}}}};
    MarshalValue copy = dict;
    copy.get_if<Dict>()->pairs[0].second = None{};
    const auto& pairs = dict.get_if<Dict>()->pairs;
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].second, MarshalValue{std::int64_t{1}});
    EXPECT_EQ(pairs[1].second, MarshalValue{std::int64_t{2}});
    EXPECT_NE(copy, dict);
}

}  // namespace
}  // namespace keelcodec
