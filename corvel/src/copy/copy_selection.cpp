/*
 * Decides which files may become copy targets and keeps the view's target list accordingly. The
 * functions on MainViewState hold the rules and report a refusal as a value, without showing
 * anything; those on MainView call them and turn a refusal into an error toast. A file is
 * identified by its path throughout. Changes are made on a copy of the target list, which then
 * goes back whole through set_targets.
 */
#include "copy/copy_selection.hpp"

#include "i18n/i18n.hpp"
#include "main_view/main_view.hpp"
#include "ui/toasts.hpp"

#include <algorithm>

namespace corvel::copy {
namespace {

bool is_target_path(const main_view::MainViewState& view, const std::string& path)
{
    // Paths are compared as exact strings, so two spellings of one file count as two files.
    return std::ranges::any_of(view.targets(), [&path](const auto& target) { return target.path == path; });
}

bool is_file_source_path(const main_view::MainViewState& view, const std::string& path)
{
    const auto& source = view.source();
    return source && source->is_file() && source->path() == path;
}

} // namespace

std::string_view refusal_title_key(TargetRefusal refusal)
{
    switch (refusal) {
    case TargetRefusal::NoSource:
        return "toast.noSourceSelected";
    case TargetRefusal::TypeMismatch:
        return "toast.typeMismatch";
    case TargetRefusal::InvalidTarget:
        return "toast.invalidTarget";
    }
    // Reached just for a value outside the enumerators; the result is then an empty key.
    return {};
}

std::string_view refusal_message_key(TargetRefusal refusal)
{
    switch (refusal) {
    case TargetRefusal::NoSource:
        return "toast.noSourceSelectedDesc";
    case TargetRefusal::TypeMismatch:
        return "toast.typeMismatchDesc";
    case TargetRefusal::InvalidTarget:
        return "toast.invalidTargetDesc";
    }
    return {};
}

AddTargetOutcome add_target(main_view::MainViewState& view, corvel_core::SettingsFile file)
{
    const auto& source = view.source();
    if (!source)
        return {TargetRefusal::NoSource, false};
    // The kind is checked before the path, so the path check below sees only files of the source's
    // kind.
    if (file.kind != source->kind())
        return {TargetRefusal::TypeMismatch, false};
    // A backup source is never the file itself, even when it was made from it.
    if (is_file_source_path(view, file.path))
        return {TargetRefusal::InvalidTarget, false};
    // The default outcome has no refusal and added false, which offer_target passes over without a
    // toast.
    if (is_target_path(view, file.path))
        return {};
    auto targets = view.targets();
    targets.push_back(std::move(file));
    view.set_targets(std::move(targets));
    return {std::nullopt, true};
}

std::optional<TargetRefusal> add_all_targets(main_view::MainViewState& view, const corvel_core::Profile& profile,
                                             corvel_core::SettingsKind kind)
{
    const auto& source = view.source();
    if (!source)
        return TargetRefusal::NoSource;
    // No refusal is returned here, so add_all_targets_clicked shows no toast.
    if (source->kind() != kind)
        return std::nullopt;
    auto targets = view.targets();
    // Both checks read the view's list, which stays unchanged until set_targets below. With users
    // A, B and C, A as the source and B already a target, only C is appended.
    for (const auto& file : kind == corvel_core::SettingsKind::User ? profile.users : profile.chars)
        if (!is_file_source_path(view, file.path) && !is_target_path(view, file.path))
            targets.push_back(file);
    view.set_targets(std::move(targets));
    return std::nullopt;
}

void remove_target(main_view::MainViewState& view, const std::string& path)
{
    auto targets = view.targets();
    // A path that is not in the list erases nothing, and the same list is set again.
    std::erase_if(targets, [&path](const auto& target) { return target.path == path; });
    view.set_targets(std::move(targets));
}

bool targets_zone_accepts(const main_view::MainViewState& view, const main_view::FileOrBackup& payload)
{
    const auto& source = view.source();
    // Without a source any file is accepted, although add_target would refuse it: such a drop,
    // passed to drop_on_targets_zone, ends in the NoSource toast. With a source, a file of another
    // kind is turned away here.
    return payload.is_file() && (!source || payload.kind() == source->kind());
}

bool target_blocked(const main_view::MainViewState& view, corvel_core::SettingsKind kind)
{
    const auto& source = view.source();
    // Unlike the drop zone, a missing source blocks as well.
    return !source || source->kind() != kind;
}

bool is_source_file(const main_view::MainViewState& view, const corvel_core::SettingsFile& file)
{
    return is_file_source_path(view, file.path);
}

bool is_target_file(const main_view::MainViewState& view, const corvel_core::SettingsFile& file)
{
    return is_target_path(view, file.path);
}

bool copy_enabled(const main_view::MainViewState& view)
{
    return view.source() && !view.targets().empty() && !view.copying();
}

bool copy_group_ticked(const corvel_core::CopyGroup& group, const CopyGroupTicks& ticks)
{
    // An entry wins over the default even when it is false: a group with copy_default true and an
    // entry of false is not ticked. The map's key type is std::string, so the id is converted for
    // the lookup.
    const auto found = ticks.find(std::string(group.id));
    return found != ticks.end() ? found->second : group.copy_default;
}

namespace {

void show_refusal(main_view::MainView& view, TargetRefusal refusal)
{
    ui::toast_error(*view.window(), translate(refusal_title_key(refusal)), translate(refusal_message_key(refusal)));
}

void offer_target(main_view::MainView& view, corvel_core::SettingsFile file)
{
    // Added files and files that already were targets both come back without a refusal, so neither
    // shows a toast.
    if (const auto refusal = add_target(view, std::move(file)).refusal)
        show_refusal(view, *refusal);
}

} // namespace

void target_button_clicked(main_view::MainView& view, const corvel_core::SettingsFile& file)
{
    offer_target(view, file);
}

void drop_on_targets_zone(main_view::MainView& view, const main_view::FileOrBackup& payload)
{
    // The zone may have accepted the payload earlier, but add_target checks kind and path again
    // against the current source.
    if (payload.is_file())
        offer_target(view, payload.file());
}

void add_all_targets_clicked(main_view::MainView& view, const corvel_core::Profile& profile,
                             corvel_core::SettingsKind kind)
{
    if (const auto refusal = add_all_targets(view, profile, kind))
        show_refusal(view, *refusal);
}

} // namespace corvel::copy
