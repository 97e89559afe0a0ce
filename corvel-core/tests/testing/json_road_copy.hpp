#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace corvel_core::testing {

// What the selective copy writes over one target, worked out the long way, step by step as the copy rules are
// stated on the JSON form: decode both streams, take the source's JSON form, give each kept group (ids in order,
// unknown ones passed over) the target's content, rebuild the value tree and encode it with the target's check
// block flag. Absent when the target would be skipped. The reference the tree-based copy is checked against.
std::optional<std::string> json_road_copy(std::string_view source_stream, std::string_view target_stream,
                                          std::span<const std::string> keep_group_ids);

} // namespace corvel_core::testing
