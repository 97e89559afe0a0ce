#include "support/json_members.hpp"

namespace corvel_core {

void append_new_member(Json& object, std::string name, Json value)
{
    object.get_ref<Json::object_t&>().emplace_back(std::move(name), std::move(value));
}

} // namespace corvel_core
