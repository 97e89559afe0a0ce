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

// One member of a dict's JSON object form: it stands for the dict's pairs of one member name, the first pair's
// place and the last pair's value.
struct TreeMember {
    std::string name; // "bytes:ui"
    const keelcodec::MarshalValue* key = nullptr;
    const keelcodec::MarshalValue* value = nullptr;

    // The key text the copy groups match: the name after its first ':'.
    std::string_view text() const;
};

// The members of `node`'s JSON object form whose key text passes `wanted`, in order; none when `node` is no dict
// (the object of a tuple, instance, reduce record or callback stands for that node, not for members).
std::vector<TreeMember> tree_members(const keelcodec::MarshalValue& node,
                                     const std::function<bool(std::string_view)>& wanted);

// A member as stream bytes: its value and then its key, as the rebuilt JSON form encodes them. `rebuilds` is false
// when that rebuild or encoding would fail; `levels` is the deepest nesting below the member's own level, itself
// included.
struct EncodedMember {
    std::string bytes;
    std::size_t key_at = 0; // where the key's bytes begin
    std::uint32_t levels = 0;
    std::uint32_t key_levels = 0;
    bool rebuilds = true;

    std::string_view key_bytes() const { return std::string_view(bytes).substr(key_at); }
};
EncodedMember encode_member(const TreeMember& member);

} // namespace corvel_core
