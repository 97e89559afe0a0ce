#pragma once

#include "keelcodec/value.hpp"

#include <memory>
#include <utility>
#include <variant>

namespace keelcodec {

// Every node a decoder fills is a fresh None (an element just appended, a new Box, a local): build the payload
// over it directly, without the variant's reset of the old alternative, which would cost a dispatch per node.
template <class T, class... Args> T& build_in_place(MarshalValue& out, Args&&... args)
{
    std::construct_at(&out.payload, std::in_place_type<T>, std::forward<Args>(args)...);
    return *std::get_if<T>(&out.payload);
}

} // namespace keelcodec
