#pragma once

// A value tree node seen as the members of its JSON object form, each encoded on its own, so that the selective
// copy can move sections and ui entries between trees as bytes and write exactly what a rebuild of the JSON form
// would have written.

#include <keelcodec/value.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel_core {

// Whether the JSON form of a node of this kind is an object: a dict, or the one-member object of a tuple,
// instance, reduce record or callback.
bool has_object_form(const keelcodec::MarshalValue& value);

// One member of a node's JSON object form. A dict's member stands for its pairs of one member name: the first
// pair's place, the last pair's value. A tuple, instance, reduce record or callback has one "shape" member
// ("tuple", ...) that stands for the whole node: it rebuilds only while it is its object's one member.
struct TreeMember {
    std::string name;                             // "bytes:ui", or the shape's name
    const keelcodec::MarshalValue* key = nullptr; // nullptr for a shape member
    const keelcodec::MarshalValue* value = nullptr;

    bool is_shape() const { return key == nullptr; }
    // The key text the copy groups match: the name after its first ':'.
    std::string_view text() const;
};

// The members of `node`'s JSON object form (none when it has none) whose key text passes `wanted`, in order.
std::vector<TreeMember> tree_members(const keelcodec::MarshalValue& node,
                                     const std::function<bool(std::string_view)>& wanted);

// A member as stream bytes: its value and then its key (a shape member: the whole node), as the rebuilt JSON form
// encodes them. `rebuilds` is false when that rebuild or encoding would fail; `levels` is the deepest nesting
// below the member's own level, itself included.
struct EncodedMember {
    std::string bytes;
    std::size_t key_at = 0; // where the key's bytes begin; a shape member has none
    std::uint32_t levels = 0;
    std::uint32_t key_levels = 0;
    bool rebuilds = true;

    std::string_view value_bytes() const { return std::string_view(bytes).substr(0, key_at); }
    std::string_view key_bytes() const { return std::string_view(bytes).substr(key_at); }
};
EncodedMember encode_member(const TreeMember& member);

} // namespace corvel_core
