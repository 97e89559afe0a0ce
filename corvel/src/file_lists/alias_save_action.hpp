#pragma once

#include <corvel_core/settings/own_file_save.hpp>
#include <corvel_core/support/result.hpp>

#include <QString>

#include <string>

namespace corvel::main_window {

class MainView;

// Enter in the alias editor or its save button: closes the editor at once, then stores `text` (trimmed; blank
// removes the alias) as the alias of `file_id` in aliases.json on the write worker, so quick saves land in the
// order they were made.
void save_alias_action(MainView& view, const std::string& file_id, const QString& text);

// A failed save's error toast, or the notice of an aliases.json that did not parse and was set aside; then, either
// way, a rescan that shows the stored name.
void on_save_alias_done(MainView& view, const corvel_core::Result<corvel_core::OwnFileSave>& saved);

} // namespace corvel::main_window
