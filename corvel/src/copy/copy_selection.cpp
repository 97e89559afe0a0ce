#include "copy/copy_selection.hpp"

#include "i18n/i18n.hpp"
#include "main_view/main_view.hpp"
#include "ui/toasts.hpp"

#include <algorithm>

namespace corvel::main_window {
namespace {

bool is_target_path(const MainViewState& view, const std::string& path)
{
    return std::ranges::any_of(view.targets, [&path](const auto& target) { return target.path == path; });
}

bool is_file_source_path(const MainViewState& view, const std::string& path)
{
    return view.source && view.source->is_file() && view.source->path() == path;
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

AddTargetOutcome add_target(MainViewState& view, corvel_core::SettingsFile file)
{
    if (!view.source)
        return {TargetRefusal::NoSource, false};
    if (file.kind != view.source->kind())
        return {TargetRefusal::TypeMismatch, false};
    // A backup source is never the file itself, even when it was made from it.
    if (is_file_source_path(view, file.path))
        return {TargetRefusal::InvalidTarget, false};
    if (is_target_path(view, file.path))
        return {};
    view.targets.push_back(std::move(file));
    return {std::nullopt, true};
}

std::optional<TargetRefusal> add_all_targets(MainViewState& view, const corvel_core::Profile& profile,
                                             corvel_core::SettingsKind kind)
{
    if (!view.source)
        return TargetRefusal::NoSource;
    if (view.source->kind() != kind)
        return std::nullopt;
    for (const auto& file : kind == corvel_core::SettingsKind::User ? profile.users : profile.chars)
        if (!is_file_source_path(view, file.path) && !is_target_path(view, file.path))
            view.targets.push_back(file);
    return std::nullopt;
}

void remove_target(MainViewState& view, const std::string& path)
{
    std::erase_if(view.targets, [&path](const auto& target) { return target.path == path; });
}

void clear_source(MainViewState& view)
{
    view.source.reset();
}

void clear_targets(MainViewState& view)
{
    view.targets.clear();
}

void toggle_copy_group(MainViewState& view, std::string_view group_id, bool ticked)
{
    view.copy_groups.insert_or_assign(std::string(group_id), ticked);
}

bool targets_zone_accepts(const MainViewState& view, const CopySource& payload)
{
    return payload.is_file() && (!view.source || payload.kind() == view.source->kind());
}

bool target_blocked(const MainViewState& view, corvel_core::SettingsKind kind)
{
    return !view.source || view.source->kind() != kind;
}

bool is_source_file(const MainViewState& view, const corvel_core::SettingsFile& file)
{
    return is_file_source_path(view, file.path);
}

bool is_target_file(const MainViewState& view, const corvel_core::SettingsFile& file)
{
    return is_target_path(view, file.path);
}

bool copy_enabled(const MainViewState& view)
{
    return view.source && !view.targets.empty() && !view.copying;
}

bool copy_group_ticked(const corvel_core::CopyGroup& group, const CopyGroupTicks& ticks)
{
    const auto found = ticks.find(std::string(group.id));
    return found != ticks.end() ? found->second : group.copy_default;
}

namespace {

void show_refusal(MainView& view, TargetRefusal refusal)
{
    ui::toast_error(*view.window(), translate(refusal_title_key(refusal)), translate(refusal_message_key(refusal)));
}

void offer_target(MainView& view, corvel_core::SettingsFile file)
{
    const auto outcome = add_target(view, std::move(file));
    if (outcome.refusal)
        show_refusal(view, *outcome.refusal);
    else if (outcome.added)
        view.notify();
}

} // namespace

void source_button_clicked(MainView& view, const corvel_core::SettingsFile& file)
{
    set_source(view, CopySource(file));
    view.notify();
}

void drop_on_source_zone(MainView& view, const CopySource& payload)
{
    set_source(view, payload);
    view.notify();
}

void target_button_clicked(MainView& view, const corvel_core::SettingsFile& file)
{
    offer_target(view, file);
}

void drop_on_targets_zone(MainView& view, const CopySource& payload)
{
    if (payload.is_file())
        offer_target(view, payload.file());
}

void add_all_targets_clicked(MainView& view, const corvel_core::Profile& profile, corvel_core::SettingsKind kind)
{
    if (const auto refusal = add_all_targets(view, profile, kind))
        show_refusal(view, *refusal);
    else
        view.notify();
}

void remove_target_clicked(MainView& view, const std::string& path)
{
    remove_target(view, path);
    view.notify();
}

void clear_panel_section(MainView& view, void (*clear)(MainViewState&))
{
    clear(view);
    view.notify();
}

void copy_group_clicked(MainView& view, std::string_view group_id, bool ticked)
{
    toggle_copy_group(view, group_id, ticked);
    view.notify();
}

} // namespace corvel::main_window
