/*
 * Connects the signals of a file list and a copy panel to the functions that change the view's
 * state. The widgets only report what was clicked, dropped or typed and decide nothing themselves.
 * Requests that need a larger action, such as copying or the row menu, are passed on as signals of
 * the view, whose own connections lead to the action.
 */
#include "main_window/pane_wiring.hpp"

#include "copy/copy_panel.hpp"
#include "copy/copy_selection.hpp"
#include "main_view/main_view.hpp"
#include "copy/selection_listeners.hpp"
#include "file_lists/server_file_list.hpp"

namespace corvel::main_window {

void wire_file_list(MainView& view, ServerFileList& list)
{
    // Call once for each list: connecting again would run each handler twice per click. The view
    // is the receiver, so the connections end when either the list or the view is destroyed.
    auto* v = &view;
    QObject::connect(&list, &ServerFileList::source_clicked, v,
                     [v](const corvel_core::SettingsFile& file) { source_button_clicked(*v, file); });
    QObject::connect(&list, &ServerFileList::target_clicked, v,
                     [v](const corvel_core::SettingsFile& file) { target_button_clicked(*v, file); });
    // Signal to signal: the view emits its own request with the same file and anchor.
    QObject::connect(&list, &ServerFileList::menu_clicked, v, &MainView::file_menu_requested);
    QObject::connect(&list, &ServerFileList::alias_edit_clicked, v,
                     [v](const corvel_core::SettingsFile& file) { start_alias_edit(*v, file); });
    // Save and cancel bring neither file nor text; their handlers get the view alone.
    QObject::connect(&list, &ServerFileList::alias_save_clicked, v, [v] { alias_save_clicked(*v); });
    QObject::connect(&list, &ServerFileList::alias_cancel_clicked, v, [v] { cancel_alias_edit(*v); });
    QObject::connect(&list, &ServerFileList::alias_key_pressed, v, [v](int key) { alias_input_key(*v, key); });
    QObject::connect(&list, &ServerFileList::sort_clicked, v,
                     [v](corvel_core::SettingsKind kind, SortColumn column) { file_sort_clicked(*v, kind, column); });
    QObject::connect(&list, &ServerFileList::add_all_clicked, v,
                     [v](const corvel_core::Profile& profile, corvel_core::SettingsKind kind) {
                         add_all_targets_clicked(*v, profile, kind);
                     });
    QObject::connect(&list, &ServerFileList::bracket_text_requested, v, &MainView::bracket_text_requested);
    // The offset is kept in the view, so it is still there when the list widget is gone.
    QObject::connect(&list, &ServerFileList::scrolled, v, [v](QPoint offset) { v->file_scroll.offset = offset; });
}

void wire_copy_panel(MainView& view, CopyPanel& panel)
{
    auto* v = &view;
    QObject::connect(&panel, &CopyPanel::source_dropped, v,
                     [v](const CopySource& payload) { drop_on_source_zone(*v, payload); });
    QObject::connect(&panel, &CopyPanel::target_dropped, v,
                     [v](const CopySource& payload) { drop_on_targets_zone(*v, payload); });
    // Both clear buttons share one helper and differ only in the function handed to it.
    QObject::connect(&panel, &CopyPanel::clear_source_clicked, v, [v] { clear_panel_section(*v, &clear_source); });
    QObject::connect(&panel, &CopyPanel::clear_targets_clicked, v, [v] { clear_panel_section(*v, &clear_targets); });
    QObject::connect(&panel, &CopyPanel::remove_target_clicked, v,
                     [v](const std::string& path) { remove_target_clicked(*v, path); });
    QObject::connect(&panel, &CopyPanel::copy_group_toggled, v,
                     [v](const std::string& id, bool ticked) { copy_group_clicked(*v, id, ticked); });
    // Only asks for the copy; the view's receiver of this signal opens the confirmation.
    QObject::connect(&panel, &CopyPanel::copy_clicked, v, &MainView::copy_settings_requested);
}

} // namespace corvel::main_window
