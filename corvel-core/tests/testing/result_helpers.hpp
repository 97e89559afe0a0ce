#pragma once

#include <corvel_core/support/result.hpp>
#include <keelcodec/json.hpp>

#include <string>
#include <vector>

namespace corvel_core::testing {

// The error text of a result, empty when it holds a value.
template <class T> std::string error_of(const corvel_core::Result<T>& result)
{
    return result ? std::string() : result.error();
}

// The member names of a JSON object in their order.
inline std::vector<std::string> keys_of(const keelcodec::Json& object)
{
    std::vector<std::string> keys;
    for (auto member = object.begin(); member != object.end(); ++member)
        keys.push_back(member.key());
    return keys;
}

} // namespace corvel_core::testing
