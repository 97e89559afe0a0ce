/*
 * Builds a Json tree while keeping a stack of the containers still open. A placed value becomes
 * the root when the stack is empty and otherwise joins the innermost container; enter pushes the
 * container it has just placed, and leave pops it.
 */
#include "keelcodec/json_dom.hpp"

#include <utility>

namespace keelcodec {
namespace {

// Objects with this many members or more get an index of their member names.
constexpr std::size_t indexed_from = 16;

} // namespace

void JsonDomBuilder::placing_member(std::size_t, const std::string&, const Json&, bool) {}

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
    // The members as the vector they are: the object's own operator[] looks names up.
    auto& object = open.container->get_ref<Json::object_t&>();
    Json::object_t::Container& members = object;
    // Happens once per object, when a key arrives with 16 members already held: those get
    // positions 0 to 15 before the new name is looked up.
    if (!open.index && members.size() == indexed_from) {
        open.index.emplace(2 * indexed_from);
        for (std::size_t i = 0; i < members.size(); ++i)
            open.index->find_or_add(object, members[i].first, i);
    }
    std::optional<std::size_t> found;
    if (open.index)
        found = open.index->find_or_add(object, pending_key_, members.size());
    else
        for (std::size_t i = 0; i < members.size() && !found; ++i)
            if (members[i].first == pending_key_)
                found = i;
    placing_member(open_.size(), pending_key_, value, found.has_value());
    if (found) {
        // A repeated name keeps its first position and takes the last value: a=1, b=2, a=3 leaves
        // a=3, b=2.
        members[*found].second = std::move(value);
        return &members[*found].second;
    }
    members.emplace_back(std::move(pending_key_), std::move(value));
    return &members.back().second;
}

bool JsonDomBuilder::enter(Json container)
{
    if (open_.size() + 1 > max_depth_) {
        too_deep_ = true;
        return false;
    }
    Json* placed = place(std::move(container));
    // The pointer stays valid because values go only into the innermost container, so the parent's
    // vector cannot grow while this one is open.
    open_.push_back({placed, {}});
    return true;
}

bool JsonDomBuilder::leave()
{
    open_.pop_back();
    return true;
}

} // namespace keelcodec
