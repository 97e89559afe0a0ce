#include "copy/tree_members.hpp"

#include "support/utf8.hpp"

#include <corvel_core/settings/document.hpp>

#include <keelcodec/json.hpp>
#include <keelcodec/writer.hpp>

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace corvel_core {
namespace {

using keelcodec::MarshalValue;

// The key text of a byte-string key that names itself ("bytes:" and the bytes): the bytes. Most keys of a settings
// file are such names, and reading them so spares building every member name of a large ui section.
std::optional<std::string_view> plain_bytes_text(const MarshalValue& key)
{
    const auto* bytes = key.get_if<keelcodec::Bytes>();
    if (!bytes || bytes->bytes.starts_with("b64:") || !is_valid_utf8(bytes->bytes))
        return std::nullopt;
    return std::string_view(bytes->bytes);
}

// What the rebuilt JSON form holds in place of `value`: itself where the JSON form gives it back unchanged.
std::optional<MarshalValue> rebuilt(const MarshalValue& value)
{
    auto back = keelcodec::from_json(keelcodec::to_json(value));
    return back ? std::optional(std::move(*back)) : std::nullopt;
}

// Appends the value's bytes; the levels it spans, or nothing when it cannot be encoded.
std::optional<std::uint32_t> append_fragment(EncodedMember& member, const MarshalValue& value)
{
    auto fragment = keelcodec::encode_fragment(value);
    if (!fragment)
        return std::nullopt;
    member.bytes += fragment->bytes;
    member.levels = std::max(member.levels, fragment->levels);
    return fragment->levels;
}

bool append_rebuilt(EncodedMember& member, const MarshalValue& value)
{
    if (keelcodec::json_form_round_trips(value))
        return append_fragment(member, value).has_value();
    const auto back = rebuilt(value);
    return back && append_fragment(member, *back);
}

} // namespace

std::string_view TreeMember::text() const
{
    return key_text(name);
}

std::vector<TreeMember> tree_members(const MarshalValue& node, const std::function<bool(std::string_view)>& wanted)
{
    std::vector<TreeMember> members;
    const auto* dict = node.get_if<keelcodec::Dict>();
    if (!dict)
        return members;
    for (const auto& [key, value] : dict->pairs) {
        // A plain name is asked about before it is built: of a large ui section only a few entries are wanted.
        if (const auto plain = plain_bytes_text(key)) {
            if (wanted(*plain))
                members.push_back({"bytes:" + std::string(*plain), &key, &value});
            continue;
        }
        std::string name = keelcodec::member_name(key);
        if (wanted(key_text(name)))
            members.push_back({std::move(name), &key, &value});
    }
    // A repeated member name keeps its first place and takes the later value, as in the JSON form.
    std::unordered_map<std::string_view, std::size_t> first_of_name;
    std::vector<bool> repeated(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        const auto [first, is_new] = first_of_name.emplace(members[i].name, i);
        if (!is_new) {
            members[first->second].value = members[i].value;
            repeated[i] = true;
        }
    }
    if (first_of_name.size() < members.size()) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (repeated[i])
                continue;
            if (kept != i)
                members[kept] = std::move(members[i]);
            ++kept;
        }
        members.resize(kept);
    }
    return members;
}

EncodedMember encode_member(const TreeMember& member)
{
    EncodedMember encoded;
    // The JSON form's reader makes the key from its member name: that is the key itself for a scalar the JSON
    // form gives back; anything else is read from the name as the reader would.
    const bool scalar = !keelcodec::is_container(*member.key);
    std::optional<MarshalValue> parsed;
    if (!scalar || !keelcodec::json_form_round_trips(*member.key)) {
        auto from_name = keelcodec::parse_tagged_text(member.name);
        if (!from_name)
            return {std::string(), 0, 0, 0, false};
        parsed = std::move(*from_name);
    }
    encoded.rebuilds = append_rebuilt(encoded, *member.value);
    encoded.key_at = encoded.bytes.size();
    const auto key_levels = append_fragment(encoded, parsed ? *parsed : *member.key);
    encoded.rebuilds = encoded.rebuilds && key_levels;
    encoded.key_levels = key_levels.value_or(0);
    return encoded;
}

} // namespace corvel_core
