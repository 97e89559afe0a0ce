#pragma once

#include "keelcodec/error.hpp"
#include "keelcodec/json.hpp"

#include <cstdint>
#include <expected>
#include <string_view>

namespace keelcodec {

// from_json for a value that will sit at nesting `depth` of the tree (the root at 1) inside `key_levels` dict keys,
// so that "json:" keys nested inside each other still share the bounds of one tree (max_depth, max_key_levels).
std::expected<MarshalValue, MarshalError> from_json_at(const Json& json, std::uint32_t depth, std::uint32_t key_levels);

// The value of a prefixed text, built over `out`, a fresh None node; errors as parse_tagged_text's.
std::expected<void, MarshalError> tagged_text_into(std::string_view text, std::uint32_t depth, std::uint32_t key_levels,
                                                   MarshalValue& out);

// The InvalidJson error of a value nested deeper than max_depth.
MarshalError too_deep();

} // namespace keelcodec
