#include "kept_groups.hpp"

#include <algorithm>
#include <utility>

namespace corvel_core {
namespace {

using Members = Json::object_t::Container;

// Appends without the map's linear search for an existing key; callers know the key is not there.
void append_member(Json::object_t& object, const std::string& key, Json value)
{
    static_cast<Members&>(object).emplace_back(key, std::move(value));
}

Json::object_t::iterator first_with_text(Json::object_t& object, std::string_view text)
{
    return std::ranges::find_if(object, [&](const auto& member) { return key_text(member.first) == text; });
}

Json::object_t::const_iterator first_with_text(const Json::object_t& object, std::string_view text)
{
    return std::ranges::find_if(object, [&](const auto& member) { return key_text(member.first) == text; });
}

// The last member takes the removed member's place. Members cannot be reassigned (their keys are const), so the
// object is rebuilt, moving the values.
void swap_remove(Json::object_t& object, Json::object_t::iterator removed)
{
    Members& members = object;
    const std::size_t removed_index = static_cast<std::size_t>(removed - object.begin());
    const std::size_t last_index = members.size() - 1;
    Json::object_t rebuilt;
    rebuilt.reserve(last_index);
    for (std::size_t index = 0; index < last_index; ++index) {
        auto& member = members[index == removed_index ? last_index : index];
        append_member(rebuilt, member.first, std::move(member.second));
    }
    object = std::move(rebuilt);
}

void keep_ui_group(Json& result, const Json& target, const CopyGroup& group)
{
    static const Json::object_t no_entries;
    const auto& target_members = target.get_ref<const Json::object_t&>();
    const auto target_ui = target_members.find(root_ui_section_key(target));
    const Json::object_t& target_entries = target_ui != target_members.end() && target_ui->second.is_object()
                                               ? target_ui->second.get_ref<const Json::object_t&>()
                                               : no_entries;

    auto& result_members = result.get_ref<Json::object_t&>();
    const std::string result_ui_key = root_ui_section_key(result);
    auto result_ui = result_members.find(result_ui_key);
    if (result_ui == result_members.end()) {
        append_member(result_members, result_ui_key, Json::object());
        result_ui = std::prev(result_members.end());
    }
    if (!result_ui->second.is_object())
        return;

    auto& entries = result_ui->second.get_ref<Json::object_t&>();
    Json::object_t rebuilt;
    rebuilt.reserve(entries.size());
    for (auto& [key, value] : entries)
        if (!group_owns_key(group, key))
            append_member(rebuilt, key, std::move(value));
    // Every owned key was just removed, so none of the target's owned entries can already be present.
    for (const auto& [key, value] : target_entries)
        if (group_owns_key(group, key))
            append_member(rebuilt, key, value);
    entries = std::move(rebuilt);
}

void keep_top_level_group(Json& result, const Json& target, const CopyGroup& group)
{
    auto& result_members = result.get_ref<Json::object_t&>();
    const auto& target_members = target.get_ref<const Json::object_t&>();
    // Only the first key per pattern is handled on either side. When no key has the pattern as its text, the
    // fallback key "bytes:<pattern>" would have that text too, so it is absent as well and nothing happens.
    for (const std::string_view pattern : group.patterns) {
        const auto dropped = first_with_text(result_members, pattern);
        if (dropped != result_members.end())
            swap_remove(result_members, dropped);
        const auto taken = first_with_text(target_members, pattern);
        if (taken == target_members.end())
            continue;
        const auto same_key = result_members.find(taken->first);
        if (same_key != result_members.end())
            same_key->second = taken->second;
        else
            append_member(result_members, taken->first, taken->second);
    }
}

} // namespace

void keep_target_groups(Json& result, const Json& target, std::span<const CopyGroup* const> groups)
{
    for (const CopyGroup* group : groups) {
        if (group->in_ui_section)
            keep_ui_group(result, target, *group);
        else
            keep_top_level_group(result, target, *group);
    }
}

} // namespace corvel_core
