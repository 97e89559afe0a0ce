#pragma once

// Values whose JSON form is no dict, for the tests of everything that asks whether a part of a settings tree is
// one: the list, and the one-member objects a tuple, instance, reduce record and callback become, which are JSON
// objects but stand for their own node.

#include <corvel_core/support/json.hpp>

#include <string>
#include <vector>

namespace corvel_core::testing {

struct TypedForm {
    std::string name;
    corvel_core::Json json;
};

// One value of each kind, tuple, list, instance, reduce record and callback, as the JSON form of a decoded file
// holds it: each encodes into a settings file and decodes back the same.
std::vector<TypedForm> typed_forms();

} // namespace corvel_core::testing
