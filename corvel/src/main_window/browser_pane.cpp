/*
 * Builds the left pane and keeps it in step with the view and its store. Clicks in the file list
 * travel as signals to the view or to actions on it, while sync() carries state the other way: it
 * refreshes the tab bar, works out the tab to show, fills that tab's page and brings it to the
 * front. shown_list() then answers from the page in front.
 */
#include "main_window/browser_pane.hpp"

#include "backups/backup_list.hpp"
#include "backups/backups_frame.hpp"
#include "copy/copy_selection.hpp"
#include "file_lists/alias_editing.hpp"
#include "file_lists/bracket_text_action.hpp"
#include "file_lists/file_order.hpp"
#include "file_lists/file_row_requests.hpp"
#include "file_lists/server_file_list.hpp"
#include "file_lists/server_tab_bar.hpp"
#include "main_view/main_view.hpp"
#include "store/store.hpp"
#include "ui/builders.hpp"

#include <corvel_core/support/platform.hpp>

#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace corvel::main_window {
namespace {

// The file rows' buttons, the alias editor and the section headers lead straight to what they do to the view.
void wire_file_list(main_view::MainView& view, file_lists::ServerFileList& list)
{
    // The view is the context object of each connection below, so Qt drops them when it is
    // destroyed and the captured raw pointer is not used afterwards.
    auto* v = &view;
    auto* rows = &list.row_requests();
    QObject::connect(rows, &file_lists::FileRowRequests::source_clicked, v,
                     [v](const corvel_core::SettingsFile& file) { v->set_source(main_view::FileOrBackup(file)); });
    QObject::connect(rows, &file_lists::FileRowRequests::target_clicked, v,
                     [v](const corvel_core::SettingsFile& file) { copy::target_button_clicked(*v, file); });
    QObject::connect(rows, &file_lists::FileRowRequests::menu_clicked, v, &main_view::MainView::file_menu_requested);
    QObject::connect(rows, &file_lists::FileRowRequests::alias_edit_clicked, v,
                     [v](const corvel_core::SettingsFile& file) { file_lists::start_alias_edit(*v, file); });
    QObject::connect(rows, &file_lists::FileRowRequests::alias_save_clicked, v,
                     [v] { file_lists::alias_save_clicked(*v); });
    QObject::connect(rows, &file_lists::FileRowRequests::alias_cancel_clicked, v, [v] { v->end_alias_edit(); });
    QObject::connect(rows, &file_lists::FileRowRequests::alias_key_pressed, v,
                     [v](int key) { file_lists::alias_input_key(*v, key); });
    QObject::connect(
        &list, &file_lists::ServerFileList::sort_clicked, v,
        [v](corvel_core::SettingsKind kind, main_view::SortColumn column) { v->toggle_file_sort(kind, column); });
    QObject::connect(&list, &file_lists::ServerFileList::add_all_clicked, v,
                     [v](const corvel_core::Profile& profile, corvel_core::SettingsKind kind) {
                         copy::add_all_targets_clicked(*v, profile, kind);
                     });
    // The signal carries the install path as text; it is turned into a platform path here, at the
    // boundary to the action that works on the folder.
    QObject::connect(
        &list, &file_lists::ServerFileList::bracket_text_requested, v, [v](const std::string& install_path, bool on) {
            file_lists::set_bracket_text_action(*v, corvel_core::platform::path_from_text(install_path), on);
        });
    QObject::connect(&list, &file_lists::ServerFileList::scrolled, v,
                     [v](QPoint offset) { v->keep_file_scroll(offset); });
}

} // namespace

BrowserPane::BrowserPane(main_view::MainView& view, QWidget* parent)
    : QWidget(parent), view_(view), tabs_(new file_lists::ServerTabBar(view)), content_(new QStackedWidget),
      no_tab_(ui::empty_element()), server_files_(new file_lists::ServerFileList),
      backups_(new backups::BackupsFrame(view))
{
    setObjectName(QStringLiteral("browser-pane"));
    setProperty("role", "browser-pane");
    setMinimumWidth(0);
    // With the Ignored policy and a minimum width of 0, the layout does not take the pane's width
    // from its contents, so long names cannot push the pane wider.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(tabs_);
    column->addWidget(content_, 1);
    // The first page added becomes the current one, so the pane shows the empty page until sync()
    // chooses another.
    content_->addWidget(no_tab_);
    content_->addWidget(server_files_);
    content_->addWidget(backups_);
    // Called once per list: wiring it again would run each action twice for one click.
    wire_file_list(view, *server_files_);
}

void BrowserPane::sync()
{
    tabs_->sync();
    const auto scan = view_.store().scan();
    // The view's stored tab may name a server the scan lacks, so shown_tab() settles on one that
    // is offered. A missing scan counts as None, which is why the last branch can use scan without
    // another check.
    const auto shown = scan ? main_view::shown_tab(view_.tab(), *scan) : main_view::ServerTab::None;
    if (shown == main_view::ServerTab::Backups) {
        // Filled before it is brought to the front, so the page does not appear with old contents.
        // The pages not shown are left as they are until their tab is chosen.
        backups_->sync();
        content_->setCurrentWidget(backups_);
    }
    else if (shown == main_view::ServerTab::None) {
        content_->setCurrentWidget(no_tab_);
    }
    else {
        // A server tab from shown_tab() comes from this same list, so at least one install
        // matches.
        for (const auto& install : scan->servers)
            if (main_view::server_tab(install.server) == shown)
                server_files_->sync(install, view_, view_.store());
        content_->setCurrentWidget(server_files_);
    }
}

QWidget* BrowserPane::shown_list() const
{
    // Goes by the page the last sync() brought forward, not by the view's current tab, so a tab
    // changed since then is not seen yet.
    if (content_->currentWidget() == backups_)
        return &backups_->list();
    if (content_->currentWidget() == server_files_)
        return &server_files_->scroll_area();
    return nullptr;
}

} // namespace corvel::main_window
