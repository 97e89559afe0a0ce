/*
 * Builds a merged tree without copying values: the constructor lists the source's members as
 * pointers, lets each group rewrite that list, then moves the values into a new root. The
 * destructor moves the source's values back to where they came from, so the source has hollow
 * values in between and must not be read or reused until then. The keys in the list are views into
 * the two trees, which is why neither may change shape.
 */
#include "copy/kept_groups.hpp"

#include "copy/group_replace.hpp"
#include "support/json_members.hpp"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace corvel_core {
namespace {

using Members = Json::object_t::Container;

// A template because the member type is private to MergedTree and cannot be named here. The views
// returned stay valid only while the trees' keys do.
template <class Member>
std::vector<std::string_view> keys_of(const std::vector<Member>& members)
{
    std::vector<std::string_view> keys;
    keys.reserve(members.size());
    for (const Member& member : members)
        keys.push_back(member.key);
    return keys;
}

} // namespace

// Every source section starts out lent, and groups only rearrange pointers; no value moves until
// build, so a later group still sees intact values. target_ui_ stays null when the target has no
// ui section or it is not an object, and ui groups then only remove entries.
MergedTree::MergedTree(Json& source_root, Json& target_root, std::span<const CopyGroup* const> groups)
    : target_(target_root)
{
    for (auto& [key, value] : source_root.get_ref<Json::object_t&>())
        sections_.push_back({key, &value, true, std::nullopt});
    auto& target_members = target_root.get_ref<Json::object_t&>();
    const auto target_ui = target_members.find(root_ui_section_key(target_root));
    if (target_ui != target_members.end() && target_ui->second.is_object())
        target_ui_ = &target_ui->second.get_ref<Json::object_t&>();

    for (const CopyGroup* group : groups) {
        if (group->in_ui_section)
            keep_ui_group(*group);
        else
            keep_top_level_group(*group);
    }
    build();
}

void MergedTree::keep_ui_group(const CopyGroup& group)
{
    auto ui = std::ranges::find_if(sections_, [](const Member& section) { return is_ui_section_key(section.key); });
    if (ui == sections_.end()) {
        // The empty entry list marks the section as planned, so its null value pointer is never
        // followed, here or in build.
        sections_.push_back({new_ui_section_key, nullptr, false, std::vector<Member>()});
        ui = std::prev(sections_.end());
    }
    // Entries are expanded once, by the first ui group to reach the section; later groups continue
    // from the changed list. A ui value that is not an object is left as it stands.
    if (!ui->entries) {
        if (!ui->value->is_object())
            return;
        std::vector<Member> entries;
        // Entries inherit the section's own flag, so those of a section that came from the target
        // are not given back.
        for (auto& [key, value] : ui->value->get_ref<Json::object_t&>())
            entries.push_back({key, &value, ui->lent, std::nullopt});
        ui->entries = std::move(entries);
    }
    std::vector<Member> taken;
    if (target_ui_)
        for (auto& [key, value] : *target_ui_)
            if (group_owns_key(group, key))
                taken.push_back({key, &value, false, std::nullopt});
    // The plan holds indices only, so the temporary key lists may go before the members are moved.
    const auto plan = replace_ui_entries(keys_of(*ui->entries), keys_of(taken), group);
    *ui->entries = place_members(*ui->entries, plan, [&](std::size_t index) { return std::move(taken[index]); });
}

void MergedTree::keep_top_level_group(const CopyGroup& group)
{
    auto& target_members = target_.get_ref<Json::object_t&>();
    // Only the first key per pattern is handled on either side. When no key has the pattern as its text, the
    // fallback key "bytes:<pattern>" would have that text too, so it is absent as well and nothing happens.
    for (const std::string_view pattern : group.patterns) {
        const auto taken = std::ranges::find_if(target_members, [&](const auto& member) {
            return key_text(member.first) == pattern;
        });
        // Left empty when the target lacks the section, which makes the plan drop the source's
        // section and add nothing.
        std::optional<std::string_view> incoming;
        if (taken != target_members.end())
            incoming = taken->first;
        const auto plan = replace_sections(keys_of(sections_), pattern, incoming, SectionDrop::FirstBySwap);
        sections_ = place_members(sections_, plan, [&](std::size_t) {
            return Member{taken->first, &taken->second, false, std::nullopt};
        });
    }
}

void MergedTree::build()
{
    // Every plan keeps its keys unique, so members are appended without the object's search for an existing one.
    root_.get_ref<Json::object_t&>().reserve(sections_.size());
    // Members go in strictly in list order, because the destructor pairs each one with the result
    // by position.
    for (const Member& section : sections_) {
        if (!section.entries) {
            append_new_member(root_, std::string(section.key), std::move(*section.value));
            continue;
        }
        // A changed ui section gets a fresh object; the source's own object keeps its keys and
        // slots, ready to take the lent entries back.
        Json ui = Json::object();
        ui.get_ref<Json::object_t&>().reserve(section.entries->size());
        for (const Member& entry : *section.entries)
            append_new_member(ui, std::string(entry.key), std::move(*entry.value));
        append_new_member(root_, std::string(section.key), std::move(ui));
    }
}

// Only values that were moved out need returning. For source sections a, windows, b and a target
// windows, the result is a, b, windows: a and b go back, the target's value is discarded with the
// result, and the source's windows never left its place.
MergedTree::~MergedTree()
{
    // The result's members are in plan order: give every lent value back to its place in the source.
    auto& root = static_cast<Members&>(root_.get_ref<Json::object_t&>());
    for (std::size_t index = 0; index < sections_.size(); ++index) {
        const Member& section = sections_[index];
        if (!section.entries) {
            if (section.lent)
                *section.value = std::move(root[index].second);
            continue;
        }
        // The cast to the underlying container gives access by position, matching the entry order
        // build used.
        auto& ui = static_cast<Members&>(root[index].second.get_ref<Json::object_t&>());
        for (std::size_t entry = 0; entry < section.entries->size(); ++entry)
            if ((*section.entries)[entry].lent)
                *(*section.entries)[entry].value = std::move(ui[entry].second);
    }
}

} // namespace corvel_core
