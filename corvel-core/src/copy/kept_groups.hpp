#pragma once

// The tree rules of the selective copy: how a target's own content of the kept copy groups replaces the source's.

#include <corvel_core/copy/copy_groups.hpp>
#include <corvel_core/settings/document.hpp>

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace corvel_core {

// The source's tree with, group by group in the given order, each group's content replaced by what the target
// holds for it, its absence included. ui-section groups: the owned ui entries are removed, the others keep their
// order, and the target's owned entries are appended in its order (a missing ui section is first appended empty).
// Top-level groups, per pattern: the first section with that key text is swap-removed (the last section takes its
// place) and the target's first section with that key text is appended, or replaces in place the same key.
//
// Copying the source for every target would cost as much as the rest of the copy, so the tree is first planned over
// pointers and then built by moving the source's values in; they are given back when this object is destroyed.
// The target's values are moved in for good. Neither tree may change shape while this object lives.
class MergedTree {
  public:
    MergedTree(Json& source_root, Json& target_root, std::span<const CopyGroup* const> groups);
    ~MergedTree();
    MergedTree(const MergedTree&) = delete;
    MergedTree& operator=(const MergedTree&) = delete;

    const Json& root() const { return root_; }

  private:
    // Where one member of the result comes from: a value of the source (lent) or of the target (given).
    struct Member {
        std::string_view key;
        Json* value = nullptr; // nullptr: a new, empty ui section
        bool lent = false;
        std::optional<std::vector<Member>> entries; // the planned entries, for a ui section a group changed
    };

    void keep_ui_group(const CopyGroup& group);
    void keep_top_level_group(const CopyGroup& group);
    void build();

    std::vector<Member> sections_;
    Json::object_t* target_ui_ = nullptr;
    Json& target_;
    Json root_ = Json::object();
};

} // namespace corvel_core
