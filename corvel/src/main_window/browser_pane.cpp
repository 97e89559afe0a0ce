#include "main_window/browser_pane.hpp"

#include "backups/backups_frame.hpp"
#include "copy/copy_selection.hpp"
#include "file_lists/alias_editing.hpp"
#include "file_lists/file_order.hpp"
#include "main_view/main_view.hpp"
#include "file_lists/server_file_list.hpp"
#include "file_lists/server_tab_bar.hpp"
#include "store/store.hpp"
#include "ui/builders.hpp"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace corvel::main_window {
namespace {

// The file rows' buttons, the alias editor and the section headers lead straight to what they do to the view.
void wire_file_list(MainView& view, ServerFileList& list)
{
    auto* v = &view;
    QObject::connect(&list, &ServerFileList::source_clicked, v,
                     [v](const corvel_core::SettingsFile& file) { v->set_source(CopySource(file)); });
    QObject::connect(&list, &ServerFileList::target_clicked, v,
                     [v](const corvel_core::SettingsFile& file) { target_button_clicked(*v, file); });
    QObject::connect(&list, &ServerFileList::menu_clicked, v, &MainView::file_menu_requested);
    QObject::connect(&list, &ServerFileList::alias_edit_clicked, v,
                     [v](const corvel_core::SettingsFile& file) { start_alias_edit(*v, file); });
    QObject::connect(&list, &ServerFileList::alias_save_clicked, v, [v] { alias_save_clicked(*v); });
    QObject::connect(&list, &ServerFileList::alias_cancel_clicked, v, [v] { v->end_alias_edit(); });
    QObject::connect(&list, &ServerFileList::alias_key_pressed, v, [v](int key) { alias_input_key(*v, key); });
    QObject::connect(&list, &ServerFileList::sort_clicked, v,
                     [v](corvel_core::SettingsKind kind, SortColumn column) { v->toggle_file_sort(kind, column); });
    QObject::connect(&list, &ServerFileList::add_all_clicked, v,
                     [v](const corvel_core::Profile& profile, corvel_core::SettingsKind kind) {
                         add_all_targets_clicked(*v, profile, kind);
                     });
    QObject::connect(&list, &ServerFileList::bracket_text_requested, v, &MainView::bracket_text_requested);
    QObject::connect(&list, &ServerFileList::scrolled, v, [v](QPoint offset) { v->keep_file_scroll(offset); });
}

} // namespace

BrowserPane::BrowserPane(MainView& view, QWidget* parent)
    : QWidget(parent), view_(view), tabs_(new ServerTabBar(view)), content_(new QStackedWidget),
      no_tab_(ui::empty_element()), server_files_(new ServerFileList), backups_(new BackupsFrame(view))
{
    setObjectName(QStringLiteral("browser-pane"));
    setProperty("role", "browser-pane");
    setMinimumWidth(0);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(tabs_);
    column->addWidget(content_, 1);
    content_->addWidget(no_tab_);
    content_->addWidget(server_files_);
    content_->addWidget(backups_);
    wire_file_list(view, *server_files_);
}

void BrowserPane::sync()
{
    tabs_->sync();
    const auto scan = view_.store().scan();
    const auto shown = scan ? shown_tab(view_.tab(), *scan) : ServerTab::None;
    if (shown == ServerTab::Backups) {
        backups_->sync();
        content_->setCurrentWidget(backups_);
    }
    else if (shown == ServerTab::None) {
        content_->setCurrentWidget(no_tab_);
    }
    else {
        for (const auto& install : scan->servers)
            if (server_tab(install.server) == shown)
                server_files_->sync(install, view_, view_.store());
        content_->setCurrentWidget(server_files_);
    }
}

} // namespace corvel::main_window
