#include "main_window/browser_pane.hpp"

#include "backups/backups_frame.hpp"
#include "main_view/main_view.hpp"
#include "main_window/pane_wiring.hpp"
#include "file_lists/server_file_list.hpp"
#include "file_lists/server_tab_bar.hpp"
#include "store/store.hpp"
#include "ui/builders.hpp"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace corvel::main_window {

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
    const auto shown = scan ? shown_tab(view_.tab, *scan) : ServerTab::None;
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
