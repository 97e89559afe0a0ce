/*
 * Adds and lists object members directly on the sequence of name and value pairs beneath the
 * object, without looking names up.
 */
#include "support/json_members.hpp"

namespace corvel_core {

void append_new_member(Json& object, std::string name, Json value)
{
    object.get_ref<Json::object_t&>().emplace_back(std::move(name), std::move(value));
}

std::vector<std::string_view> member_keys(const Json& object)
{
    std::vector<std::string_view> keys;
    // Without this check get_ref would throw for a non-object.
    if (!object.is_object())
        return keys;
    keys.reserve(object.size());
    for (const auto& [key, value] : object.get_ref<const Json::object_t&>())
        keys.push_back(key);
    return keys;
}

} // namespace corvel_core
