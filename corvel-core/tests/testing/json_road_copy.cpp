/*
 * Works out a selective copy on the JSON form of two encoded streams. Both are decoded and turned
 * into flat lists of key and value pairs; the source's list is the working result, and each kept
 * group in turn overwrites its part of it from the target's list, which stays unchanged. The
 * result then becomes a JSON object, a value tree and finally bytes. A stream that doesn't decode,
 * a top level that isn't a dict, or a failed rebuild or encode gives no value.
 */
#include "corvel-core/tests/testing/json_road_copy.hpp"

#include <corvel_core/copy/copy_groups.hpp>
#include <corvel_core/settings/document.hpp>

#include <keelcodec/json.hpp>
#include <keelcodec/reader.hpp>
#include <keelcodec/writer.hpp>

#include <utility>
#include <vector>

namespace corvel_core::testing {
namespace {

using corvel_core::CopyGroup;
using corvel_core::Json;
using corvel_core::key_text;
using Members = std::vector<std::pair<std::string, Json>>;

Members members_of(const Json& object)
{
    Members members;
    for (const auto& [key, value] : object.items())
        members.emplace_back(key, value);
    return members;
}

// Assigns by key, so if the list held a key twice the later value would win.
Json object_of(const Members& members)
{
    Json object = Json::object();
    for (const auto& [key, value] : members)
        object[key] = value;
    return object;
}

std::vector<std::string> keys_of(const Members& members)
{
    std::vector<std::string> keys;
    for (const auto& member : members)
        keys.push_back(member.first);
    return keys;
}

Members::iterator find_key(Members& members, std::string_view key)
{
    return std::ranges::find(members, key, &Members::value_type::first);
}

// Puts a member in: its value replaced in place when the exact key is there, else appended.
void put(Members& members, const std::string& key, const Json& value)
{
    if (const auto found = find_key(members, key); found != members.end())
        found->second = value;
    else
        members.emplace_back(key, value);
}

// Replaces the group's entries inside the UI section. The two sides may name that section
// differently, so each key is looked up in its own list and the result keeps its own name.
void keep_ui_group(Members& result, const Members& target, const CopyGroup& group)
{
    const std::string source_key = corvel_core::ui_section_key(keys_of(result));
    const std::string target_key = corvel_core::ui_section_key(keys_of(target));
    Members target_ui;
    // A target section that is missing or not a dict leaves target_ui empty, so the group's
    // entries are still erased from the result and nothing replaces them.
    if (const auto found = std::ranges::find(target, target_key, &Members::value_type::first);
        found != target.end() && keelcodec::is_dict_form(found->second))
        target_ui = members_of(found->second);
    auto ui = find_key(result, source_key);
    if (ui == result.end()) {
        result.emplace_back(source_key, Json::object());
        // The append may have reallocated the list, so the iterator has to be taken again.
        ui = std::prev(result.end());
    }
    // A section that isn't a dict has no entries to swap and stays as it is.
    if (!keelcodec::is_dict_form(ui->second))
        return;
    Members entries = members_of(ui->second);
    // Erasing comes first so that entries only the source has don't survive; entries outside the
    // group are untouched.
    std::erase_if(entries, [&](const auto& entry) { return corvel_core::group_owns_key(group, entry.first); });
    for (const auto& [key, value] : target_ui)
        if (corvel_core::group_owns_key(group, key))
            put(entries, key, value);
    ui->second = object_of(entries);
}

// Handles each pattern as one whole top-level key: the result's member is dropped, then the
// target's is put in. If the target has none, the key ends up absent.
void keep_top_level_group(Members& result, const Members& target, const CopyGroup& group)
{
    for (const std::string_view pattern : group.patterns) {
        // Compares by key_text, so the two sides may spell the same key differently, and the first
        // match wins. Without a match it returns the "bytes:" spelling, and the exact lookup that
        // follows may then find nothing.
        const auto first_with_text = [&](const Members& members) {
            for (const auto& [key, value] : members)
                if (key_text(key) == pattern)
                    return key;
            return "bytes:" + std::string(pattern);
        };
        const std::string dropped = first_with_text(result);
        // Dropping b from a, b, c, d gives a, d, c; putting the target's b in then appends it,
        // giving a, d, c, b.
        if (const auto found = find_key(result, dropped); found != result.end()) {
            // Swap removal: the last key takes the removed key's place.
            *found = std::move(result.back());
            result.pop_back();
        }
        const std::string taken = first_with_text(target);
        if (const auto found = std::ranges::find(target, taken, &Members::value_type::first); found != target.end())
            put(result, found->first, found->second);
    }
}

} // namespace

std::optional<std::string> json_road_copy(std::string_view source_stream, std::string_view target_stream,
                                          std::span<const std::string> keep_group_ids)
{
    const auto source = keelcodec::decode(source_stream);
    const auto target = keelcodec::decode(target_stream);
    if (!source || !target)
        return std::nullopt;
    const Json source_json = keelcodec::to_json(source->value);
    const Json target_json = keelcodec::to_json(target->value);
    if (!keelcodec::is_dict_form(source_json) || !keelcodec::is_dict_form(target_json))
        return std::nullopt;
    Members result = members_of(source_json);
    const Members target_members = members_of(target_json);
    // Each group works on the result left by the one before, so the order of the ids can affect
    // the order of the members.
    for (const std::string& id : keep_group_ids) {
        const CopyGroup* group = corvel_core::copy_group(id);
        if (!group)
            continue;
        if (group->in_ui_section)
            keep_ui_group(result, target_members, *group);
        else
            keep_top_level_group(result, target_members, *group);
    }
    const auto rebuilt = keelcodec::from_json(object_of(result));
    if (!rebuilt)
        return std::nullopt;
    // The check block flag follows the target, while the version is 1 whatever the target had.
    auto bytes = keelcodec::encode(*rebuilt, {.checksum = target->checksum, .version = 1});
    return bytes ? std::optional(std::move(*bytes)) : std::nullopt;
}

} // namespace corvel_core::testing
