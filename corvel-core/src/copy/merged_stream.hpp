#pragma once

// The tree rules of the selective copy, worked on the decoded value trees: the source's tree with each kept copy
// group's content taken from the target, written straight to stream bytes. The result is byte for byte what
// rebuilding the merged JSON form and encoding it would give, without building either.

#include "tree_members.hpp"

#include <corvel_core/copy/copy_groups.hpp>

#include <keelcodec/reader.hpp>

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvel_core {

// The source of one selective copy, decoded once and encoded section by section (and, when a ui group is kept,
// ui entry by ui entry). Read only after construction, so any number of targets may be merged with it at once.
class CopySource {
public:
    CopySource(keelcodec::MarshalValue root, std::span<const CopyGroup* const> kept_groups);
    CopySource(const CopySource&) = delete;
    CopySource& operator=(const CopySource&) = delete;

    // Why a target is skipped: a root on either side that is no dict (a tuple or another one-member shape of the
    // JSON form is an object, but no dict), or a result that would not rebuild or encode.
    enum class Refusal { root_not_dict, not_rebuilt };

    // The bytes to write over a target decoded as `target`: the source's tree where the kept groups hold the
    // target's own content (its absence included), with a check block exactly when the target had one; else why
    // the target must be skipped.
    std::expected<std::string, Refusal> merged_with(const keelcodec::DecodedMarshal& target) const;

private:
    struct UiSection {
        std::vector<TreeMember> members;
        std::vector<EncodedMember> encoded;
        std::vector<std::string_view> names; // of the members, for planning without building member lists
    };

    keelcodec::MarshalValue root_;
    std::vector<const CopyGroup*> groups_;
    std::vector<TreeMember> sections_;
    std::vector<EncodedMember> encoded_sections_;
    // Per section, its entries when it is a ui section a kept ui group may change.
    std::vector<std::optional<UiSection>> ui_sections_;
    std::size_t size_hint_ = 0;
};

} // namespace corvel_core
