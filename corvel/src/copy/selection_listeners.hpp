#pragma once

#include "main_view/copy_source.hpp"
#include "main_view/sort_state.hpp"

#include <corvel_core/settings/model.hpp>

#include <string>
#include <string_view>

namespace corvel::main_window {

class MainView;
struct MainViewState;

// What the file rows, the section headers and the copy panel do to the view. Each changes the view and asks it
// to sync, or refuses with a translated error toast; none starts a task or touches a file.

// A row's source button, and a drop on the source zone (a file or a backup).
void source_button_clicked(MainView& view, const corvel_core::SettingsFile& file);
void drop_on_source_zone(MainView& view, const CopySource& payload);

// A row's target button: the file becomes a target, or a toast says why not ("No source selected", "Type
// mismatch", "Invalid target"); a file already a target changes nothing.
void target_button_clicked(MainView& view, const corvel_core::SettingsFile& file);
// A drop on the targets zone: a file goes the target button's way, a backup does nothing.
void drop_on_targets_zone(MainView& view, const CopySource& payload);
// A section's "Add all".
void add_all_targets_clicked(MainView& view, const corvel_core::Profile& profile, corvel_core::SettingsKind kind);
// A target row's remove button.
void remove_target_clicked(MainView& view, const std::string& path);
// The copy panel headers' "Clear": `clear` is the section's clear function.
void clear_panel_section(MainView& view, void (*clear)(MainViewState&));
// A copy-group checkbox with its new state.
void copy_group_clicked(MainView& view, std::string_view group_id, bool ticked);
// A section's sort header.
void file_sort_clicked(MainView& view, corvel_core::SettingsKind kind, SortColumn column);

// A row's pencil: starts editing the file's alias (its text the alias, its placeholder the id), replacing an
// edit in progress unsaved. The editor of every row with that id and no fetched character data shows the text.
void start_alias_edit(MainView& view, const corvel_core::SettingsFile& file);
// The editor's save button: asks for the input's text (untrimmed) to be saved as the file's alias, as Enter in
// the input does (MainView::alias_save_requested).
void alias_save_clicked(MainView& view);
// The editor's cancel button: editing ends, nothing is saved.
void cancel_alias_edit(MainView& view);
// A key in the editor: Escape ends editing like cancel; other keys are left to the input.
void alias_input_key(MainView& view, int key);

} // namespace corvel::main_window
