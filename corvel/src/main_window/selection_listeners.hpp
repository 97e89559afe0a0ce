#pragma once

#include "main_window/copy_source.hpp"

#include <corvel_core/settings/model.hpp>

namespace corvel::main_window {

class MainView;

// What the file rows, the section headers and the copy panel do to the view beyond its plain setters. Each
// changes the view, or refuses with a translated error toast; none starts a task or touches a file.

// A row's target button: the file becomes a target, or a toast says why not ("No source selected", "Type
// mismatch", "Invalid target"); a file already a target changes nothing.
void target_button_clicked(MainView& view, const corvel_core::SettingsFile& file);
// A drop on the targets zone: a file goes the target button's way, a backup does nothing.
void drop_on_targets_zone(MainView& view, const CopySource& payload);
// A section's "Add all".
void add_all_targets_clicked(MainView& view, const corvel_core::Profile& profile, corvel_core::SettingsKind kind);

// A row's pencil: starts editing the file's alias (its text the alias, its placeholder the id), replacing an
// edit in progress unsaved. The editor of every row with that id and no fetched character data shows the text.
void start_alias_edit(MainView& view, const corvel_core::SettingsFile& file);
// The editor's save button: asks for the input's text (untrimmed) to be saved as the file's alias, as Enter in
// the input does (MainView::alias_save_requested).
void alias_save_clicked(MainView& view);
// A key in the editor: Escape ends editing like cancel; other keys are left to the input.
void alias_input_key(MainView& view, int key);

} // namespace corvel::main_window
