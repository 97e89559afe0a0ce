#pragma once

// How a copy group's content takes the place of a tree's own: the one rule of the selective copy (the target's
// content of a kept group) and of the share import (a pack's group). It is planned over member keys alone, so each
// caller keeps its own tree form and moves its values as the plan says.

#include <corvel_core/copy/copy_groups.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace corvel_core {

// One member of a replaced list: the list's own member `index`, or the incoming member `index`.
struct PlacedMember {
    bool incoming = false;
    std::size_t index = 0;
};

// The ui entries once `group` is replaced: every entry the group owns is removed (the others keep their order),
// then each incoming entry, in order, replaces in place the value of an entry of its exact key or is appended. The
// incoming keys are distinct, as an object's are.
std::vector<PlacedMember> replace_ui_entries(std::span<const std::string_view> entries,
                                             std::span<const std::string_view> incoming, const CopyGroup& group);

// Which top-level sections of a key text make way. The copy swaps out only the first and leaves a second section of
// that text alone, the result order its targets have always had; a share entry stands for its whole key text, so the
// import drops every section of that text and keeps the rest in order.
enum class SectionDrop : std::uint8_t { FirstBySwap, AllInOrder };

// The top-level sections once those of key text `text` are replaced by `incoming` (a key of that text, or none): the
// sections make way as `drop` says (FirstBySwap: the last section takes the dropped one's place), then `incoming`
// replaces in place the value of a section of its exact key or is appended.
std::vector<PlacedMember> replace_sections(std::span<const std::string_view> sections, std::string_view text,
                                           std::optional<std::string_view> incoming, SectionDrop drop);

// `own`'s members placed as `plan` says: own members moved, incoming ones made by `make_incoming(index)`.
template <class Member, class MakeIncoming>
std::vector<Member> place_members(std::vector<Member>& own, std::span<const PlacedMember> plan,
                                  MakeIncoming&& make_incoming)
{
    std::vector<Member> placed;
    placed.reserve(plan.size());
    for (const PlacedMember& member : plan)
        placed.push_back(member.incoming ? make_incoming(member.index) : std::move(own[member.index]));
    return placed;
}

} // namespace corvel_core
