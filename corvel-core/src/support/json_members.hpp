#pragma once

#include <corvel_core/support/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace corvel_core {

// Appends a member to an object that does not hold that name yet, without the linear search that Json's own
// insertion makes for every name (which makes filling a large object quadratic).
void append_new_member(Json& object, std::string name, Json value);

// The member names of an object, in order (none for any other value); valid while its members stay in place.
std::vector<std::string_view> member_keys(const Json& object);

} // namespace corvel_core
