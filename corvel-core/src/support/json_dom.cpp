#include "support/json_dom.hpp"

#include <utility>

namespace corvel_core {
namespace {

// Objects with this many members or more get an index of their member names.
constexpr std::size_t indexed_from = 16;

} // namespace

void JsonDomBuilder::placing_member(std::size_t, const std::string&, const Json&) {}

Json* JsonDomBuilder::place(Json value)
{
    if (open_.empty()) {
        root_ = std::move(value);
        return &root_;
    }
    Open& open = open_.back();
    if (open.container->is_array()) {
        auto& elements = open.container->get_ref<Json::array_t&>();
        elements.push_back(std::move(value));
        return &elements.back();
    }
    return put_member(open, std::move(value));
}

Json* JsonDomBuilder::put_member(Open& open, Json value)
{
    placing_member(open_.size(), pending_key_, value);
    // The members as the vector they are: the object's own operator[] looks names up.
    Json::object_t::Container& members = open.container->get_ref<Json::object_t&>();
    std::size_t found = members.size();
    if (members.size() >= indexed_from) {
        if (const auto at = open.index.find(pending_key_); at != open.index.end())
            found = at->second;
    }
    else {
        for (std::size_t i = 0; i < members.size(); ++i)
            if (members[i].first == pending_key_) {
                found = i;
                break;
            }
    }
    if (found < members.size()) {
        members[found].second = std::move(value);
        return &members[found].second;
    }
    // The index holds views of the member names: reindex when the names move to a larger buffer.
    const bool moves = members.size() == members.capacity();
    members.emplace_back(std::move(pending_key_), std::move(value));
    if (members.size() == indexed_from || (members.size() > indexed_from && moves)) {
        open.index.clear();
        open.index.reserve(2 * members.capacity());
        for (std::size_t i = 0; i < members.size(); ++i)
            open.index.emplace(members[i].first, i);
    }
    else if (members.size() > indexed_from)
        open.index.emplace(members.back().first, members.size() - 1);
    return &members.back().second;
}

bool JsonDomBuilder::enter(Json container)
{
    if (open_.size() + 1 > max_depth_) {
        too_deep_ = true;
        return false;
    }
    Json* placed = place(std::move(container));
    open_.push_back({placed, {}});
    return true;
}

bool JsonDomBuilder::leave()
{
    open_.pop_back();
    return true;
}

} // namespace corvel_core
