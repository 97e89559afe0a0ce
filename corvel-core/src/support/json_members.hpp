#pragma once

#include <corvel_core/settings/document.hpp>

#include <string>

namespace corvel_core {

// Appends a member to an object that does not hold that name yet, without the linear search that Json's own
// insertion makes for every name (which makes filling a large object quadratic).
void append_new_member(Json& object, std::string name, Json value);

} // namespace corvel_core
