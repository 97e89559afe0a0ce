#pragma once

#include <QWidget>

class QStackedWidget;

namespace corvel::backups {
class BackupsFrame;
}
namespace corvel::main_view {
class MainView;
}
namespace corvel::file_lists {
class ServerFileList;
class ServerTabBar;
} // namespace corvel::file_lists

namespace corvel::main_window {

// The left pane: the server tabs over the shown tab's content, a server's file list or the backups list.
class BrowserPane final : public QWidget {
    Q_OBJECT

public:
    explicit BrowserPane(main_view::MainView& view, QWidget* parent = nullptr);

    void sync();

    backups::BackupsFrame& backups() const { return *backups_; }
    // The list the shown tab holds, which keys scroll; null while no tab is shown.
    QWidget* shown_list() const;
    file_lists::ServerFileList& server_files() const { return *server_files_; }

private:
    main_view::MainView& view_;
    file_lists::ServerTabBar* tabs_;
    QStackedWidget* content_;
    QWidget* no_tab_;
    file_lists::ServerFileList* server_files_;
    backups::BackupsFrame* backups_;
};

} // namespace corvel::main_window
