#include "copy/merged_stream.hpp"

#include "copy/group_replace.hpp"

#include <corvel_core/settings/document.hpp>

#include <keelcodec/writer.hpp>

#include <algorithm>
#include <deque>

namespace corvel_core {
namespace {

using keelcodec::MarshalValue;

bool is_dict(const MarshalValue& value)
{
    return value.kind() == MarshalValue::Kind::Dict;
}

bool any_ui_group(std::span<const CopyGroup* const> groups)
{
    return std::ranges::any_of(groups, &CopyGroup::in_ui_section);
}

// Where a member stands in the stream: its value's levels must stay within the decoder's bound.
bool fits(std::uint32_t depth, std::uint32_t levels)
{
    return depth + levels - 1 <= keelcodec::max_depth;
}

// The encoded key of a new ui section.
const EncodedMember& new_ui_key()
{
    static const EncodedMember key = [] {
        const MarshalValue name{keelcodec::Bytes{"ui"}};
        const MarshalValue empty{keelcodec::Dict{}};
        return encode_member(TreeMember{std::string(new_ui_section_key), &name, &empty});
    }();
    return key;
}

// One member of the merged tree and where its bytes come from.
struct Planned {
    std::string_view name;
    const EncodedMember* encoded = nullptr; // its value and key as they stand; nullptr for a new ui section
    const TreeMember* member = nullptr;     // the member itself, for a section whose entries are changed
    const std::vector<TreeMember>* source_entries = nullptr;
    const std::vector<EncodedMember>* source_encoded = nullptr;
    const std::vector<std::string_view>* source_names = nullptr;
    // Set once a ui group has changed the section; held by the merge, so that a plan of thousands of entries is
    // copied as plain records.
    std::vector<Planned>* entries = nullptr;
};

template <class Member> std::vector<std::string_view> names_of(const std::vector<Member>& members)
{
    std::vector<std::string_view> names;
    names.reserve(members.size());
    for (const Member& member : members)
        names.push_back(member.name);
    return names;
}

Planned planned(const TreeMember& member, const EncodedMember* encoded)
{
    return {member.name, encoded, &member, nullptr, nullptr, nullptr, nullptr};
}

bool append_object(keelcodec::StreamBuilder& out, const std::vector<Planned>& members, std::uint32_t depth);

bool append_member(keelcodec::StreamBuilder& out, const Planned& member, std::uint32_t depth)
{
    if (!member.entries) {
        if (!member.encoded->rebuilds || !fits(depth, member.encoded->levels))
            return false;
        out.append(member.encoded->bytes);
        return true;
    }
    const EncodedMember& key = member.encoded ? *member.encoded : new_ui_key();
    if (!key.rebuilds || !fits(depth, key.key_levels) || !append_object(out, *member.entries, depth))
        return false;
    out.append(key.key_bytes());
    return true;
}

// Writes an object's members as the node at `depth` their JSON object rebuilds to.
bool append_object(keelcodec::StreamBuilder& out, const std::vector<Planned>& members, std::uint32_t depth)
{
    if (!out.begin_dict(members.size()))
        return false;
    return std::ranges::all_of(members, [&](const Planned& member) { return append_member(out, member, depth + 1); });
}

// The plan of one target's merged tree, group by group, as the JSON form's rules would change it.
class Merge {
public:
    Merge(std::vector<Planned> sections, const MarshalValue& target_root, bool needs_target_ui)
        : sections_(std::move(sections)), target_(tree_members(target_root, [](std::string_view) { return true; }))
    {
        if (!needs_target_ui)
            return;
        // A target ui section that is no dict holds none of the group's entries.
        const auto ui = std::ranges::find_if(target_, is_ui_section_key, &TreeMember::name);
        if (ui != target_.end() && is_dict(*ui->value))
            target_ui_ = ui->value;
    }

    void keep(const CopyGroup& group)
    {
        if (group.in_ui_section)
            keep_ui_group(group);
        else
            keep_top_level_group(group);
    }

    const std::vector<Planned>& sections() const { return sections_; }

private:
    const EncodedMember* stored(const TreeMember& member) { return &store_.emplace_back(encode_member(member)); }

    void keep_ui_group(const CopyGroup& group)
    {
        auto ui = std::ranges::find_if(sections_, is_ui_section_key, &Planned::name);
        if (ui == sections_.end()) {
            sections_.push_back(
                {new_ui_section_key, nullptr, nullptr, nullptr, nullptr, nullptr, &entry_lists_.emplace_back()});
            ui = std::prev(sections_.end());
        }
        if (!ui->entries && !ui->source_entries && !start_target_entries(*ui))
            return;
        const std::vector<TreeMember> no_entries;
        const std::vector<TreeMember>& incoming = target_ui_ ? owned_target_entries(group) : no_entries;
        const auto make_incoming = [&](std::size_t index) { return planned(incoming[index], stored(incoming[index])); };
        if (ui->entries) {
            const auto plan = replace_ui_entries(names_of(*ui->entries), names_of(incoming), group);
            *ui->entries = place_members(*ui->entries, plan, make_incoming);
            return;
        }
        // The source's own entries are planned from their names known beforehand: of a large section most stay as
        // they are, and only the plan's outcome is built.
        const auto plan = replace_ui_entries(*ui->source_names, names_of(incoming), group);
        std::vector<Planned> entries;
        entries.reserve(plan.size());
        for (const PlacedMember& placed : plan)
            entries.push_back(placed.incoming
                                  ? make_incoming(placed.index)
                                  : planned((*ui->source_entries)[placed.index], &(*ui->source_encoded)[placed.index]));
        ui->entries = &entry_lists_.emplace_back(std::move(entries));
    }

    // The entries of a section the target brought in, for a ui group to change (the source's ui sections come with
    // their entries); false when its value is no dict (passed over).
    bool start_target_entries(Planned& ui)
    {
        if (!ui.member || !is_dict(*ui.member->value))
            return false;
        const std::vector<TreeMember>& members = held_.emplace_back(tree_members(*ui.member->value, all_keys));
        std::vector<Planned> entries;
        entries.reserve(members.size());
        for (const TreeMember& entry : members)
            entries.push_back(planned(entry, stored(entry)));
        ui.entries = &entry_lists_.emplace_back(std::move(entries));
        return true;
    }

    const std::vector<TreeMember>& owned_target_entries(const CopyGroup& group)
    {
        return held_.emplace_back(
            tree_members(*target_ui_, [&](std::string_view text) { return group_owns_key_text(group, text); }));
    }

    void keep_top_level_group(const CopyGroup& group)
    {
        // When no key has the pattern as its text, the fallback key "bytes:<pattern>" would have that text too, so
        // it is absent as well.
        for (const std::string_view pattern : group.patterns) {
            const auto taken = std::ranges::find(target_, pattern, &TreeMember::text);
            const auto incoming = taken != target_.end() ? std::optional<std::string_view>(taken->name) : std::nullopt;
            const auto plan = replace_sections(names_of(sections_), pattern, incoming, SectionDrop::FirstBySwap);
            sections_ = place_members(sections_, plan, [&](std::size_t) { return planned(*taken, stored(*taken)); });
        }
    }

    static bool all_keys(std::string_view) { return true; }

    std::vector<Planned> sections_;
    std::vector<TreeMember> target_;
    const MarshalValue* target_ui_ = nullptr;
    // What the plan points into: encoded target members and member lists; deques keep their addresses.
    std::deque<EncodedMember> store_;
    std::deque<std::vector<TreeMember>> held_;
    std::deque<std::vector<Planned>> entry_lists_;
};

} // namespace

CopySource::CopySource(MarshalValue root, std::span<const CopyGroup* const> kept_groups)
    : root_(std::move(root)), groups_(kept_groups.begin(), kept_groups.end())
{
    sections_ = tree_members(root_, [](std::string_view) { return true; });
    const bool ui_groups = any_ui_group(groups_);
    for (const TreeMember& section : sections_) {
        const EncodedMember& encoded = encoded_sections_.emplace_back(encode_member(section));
        size_hint_ += encoded.bytes.size();
        auto& ui = ui_sections_.emplace_back();
        if (!ui_groups || !is_ui_section_key(section.name) || !is_dict(*section.value))
            continue;
        ui.emplace();
        ui->members = tree_members(*section.value, [](std::string_view) { return true; });
        for (const TreeMember& entry : ui->members)
            ui->encoded.push_back(encode_member(entry));
        ui->names = names_of(ui->members);
    }
}

std::expected<std::string, CopySource::Refusal> CopySource::merged_with(const keelcodec::DecodedMarshal& target) const
{
    if (!is_dict(root_) || !is_dict(target.value))
        return std::unexpected(Refusal::root_not_dict);
    std::vector<Planned> sections;
    sections.reserve(sections_.size() + groups_.size());
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const TreeMember& section = sections_[i];
        Planned member = planned(section, &encoded_sections_[i]);
        if (const auto& ui = ui_sections_[i]) {
            member.source_entries = &ui->members;
            member.source_encoded = &ui->encoded;
            member.source_names = &ui->names;
        }
        sections.push_back(member);
    }
    std::optional<Merge> merge;
    if (!groups_.empty()) {
        merge.emplace(std::move(sections), target.value, any_ui_group(groups_));
        for (const CopyGroup* group : groups_)
            merge->keep(*group);
    }
    keelcodec::StreamBuilder out({.checksum = target.checksum, .version = 1}, size_hint_ + 64);
    // `sections` was moved from only when the merge was made, and then the merge's are written.
    // NOLINTNEXTLINE(bugprone-use-after-move)
    if (!append_object(out, merge ? merge->sections() : sections, out.root_depth()))
        return std::unexpected(Refusal::not_rebuilt);
    return std::move(out).finish();
}

} // namespace corvel_core
