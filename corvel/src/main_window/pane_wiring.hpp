#pragma once

namespace corvel::main_window {

class CopyPanel;
class MainView;
class ServerFileList;

// Connects every signal of the server file list to its listener on the view: rows (source, target, pencil,
// editor keys and buttons), section headers (sort, "Add all"), and hands the menu button, the bracket-text
// switch and scrolling on to the view's own signals and state.
void wire_file_list(MainView& view, ServerFileList& list);

// Connects the copy panel's drops, clear and remove buttons and copy-group boxes to their listeners, and its
// copy button to MainView::copy_settings_requested.
void wire_copy_panel(MainView& view, CopyPanel& panel);

} // namespace corvel::main_window
