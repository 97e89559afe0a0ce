#pragma once

#include <corvel_core/settings/model.hpp>
#include <corvel_core/support/own_file_save.hpp>
#include <corvel_core/support/result.hpp>

#include <QString>

#include <string>

namespace corvel::main_view {
class MainView;
}

namespace corvel::file_lists {

// A row's pencil: starts editing the file's alias (its text the alias, its placeholder the id), replacing an
// edit in progress unsaved. The editor of every row with that id and no fetched character data shows the text.
void start_alias_edit(main_view::MainView& view, const corvel_core::SettingsFile& file);
// The editor's save button: saves the input's text as the file's alias (save_alias_action), as Enter in the
// input does.
void alias_save_clicked(main_view::MainView& view);
// A key in the editor: Escape ends editing like cancel; other keys are left to the input.
void alias_input_key(main_view::MainView& view, int key);

// Enter in the alias editor or its save button: closes the editor at once, then stores `text` (trimmed; blank
// removes the alias) as the alias of `file_id` in aliases.json on the write worker, so quick saves land in the
// order they were made.
void save_alias_action(main_view::MainView& view, const std::string& file_id, const QString& text);

// A failed save's error toast, or the notice of an aliases.json that did not parse and was set aside; then, either
// way, a rescan that shows the stored name.
void on_save_alias_done(main_view::MainView& view, const corvel_core::Result<corvel_core::OwnFileSave>& saved);

} // namespace corvel::file_lists
