/*
 * Plans how a group's incoming content replaces a list's own members, working on keys alone and
 * returning positions instead of values. Each plan starts as the list's own members in order,
 * loses those that make way, and then takes the incoming ones. A caller carries the plan out with
 * place_members, so indices must still refer to the same lists at that point.
 */
#include "copy/group_replace.hpp"

#include <corvel_core/settings/document.hpp>

#include <algorithm>

namespace corvel_core {
namespace {

std::vector<PlacedMember> own_members(std::size_t count)
{
    std::vector<PlacedMember> plan;
    plan.reserve(count);
    for (std::size_t index = 0; index < count; ++index)
        plan.push_back({false, index});
    return plan;
}

// `incoming` member `index`, keyed `key`, over the value of the member of that exact key, or appended.
void put(std::vector<PlacedMember>& plan, std::span<const std::string_view> own_keys,
         std::span<const std::string_view> incoming_keys, std::string_view key, std::size_t index)
{
    // The flag selects which key list the index refers to, so incoming members placed by earlier
    // calls are found as well as own ones, and a key never gets a second place.
    const auto same_key = std::ranges::find_if(plan, [&](const PlacedMember& member) {
        return (member.incoming ? incoming_keys[member.index] : own_keys[member.index]) == key;
    });
    if (same_key != plan.end())
        *same_key = {true, index};
    else
        plan.push_back({true, index});
}

} // namespace

std::vector<PlacedMember> replace_ui_entries(std::span<const std::string_view> entries,
                                             std::span<const std::string_view> incoming, const CopyGroup& group)
{
    std::vector<PlacedMember> plan = own_members(entries.size());
    // This must run before any incoming member is added, because it looks up every index in the
    // list's own keys.
    std::erase_if(plan, [&](const PlacedMember& member) { return group_owns_key(group, entries[member.index]); });
    for (std::size_t index = 0; index < incoming.size(); ++index) {
        // Every owned entry is gone and the incoming keys are distinct: an owned one cannot be there yet.
        if (group_owns_key(group, incoming[index]))
            plan.push_back({true, index});
        else
            put(plan, entries, incoming, incoming[index], index);
    }
    return plan;
}

std::vector<PlacedMember> replace_sections(std::span<const std::string_view> sections, std::string_view text,
                                           std::optional<std::string_view> incoming, SectionDrop drop)
{
    std::vector<PlacedMember> plan = own_members(sections.size());
    const auto has_text = [&](const PlacedMember& member) { return key_text(sections[member.index]) == text; };
    if (drop == SectionDrop::AllInOrder) {
        std::erase_if(plan, has_text);
    }
    else if (const auto first = std::ranges::find_if(plan, has_text); first != plan.end()) {
        *first = plan.back();
        plan.pop_back();
    }
    if (incoming) {
        const std::string_view key[] = {*incoming};
        // A second section with the same text may have survived the swap; if its exact key equals
        // the incoming one, it is overwritten in place and not duplicated.
        put(plan, sections, key, *incoming, 0);
    }
    return plan;
}

} // namespace corvel_core
