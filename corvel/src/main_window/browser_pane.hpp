#pragma once

#include <QWidget>

class QStackedWidget;

namespace corvel::main_window {

class BackupsFrame;
class MainView;
class ServerFileList;
class ServerTabBar;

// The left pane: the server tabs over the shown tab's content, a server's file list or the backups list.
class BrowserPane final : public QWidget {
    Q_OBJECT

public:
    explicit BrowserPane(MainView& view, QWidget* parent = nullptr);

    void sync();

    BackupsFrame& backups() const { return *backups_; }
    ServerFileList& server_files() const { return *server_files_; }

private:
    MainView& view_;
    ServerTabBar* tabs_;
    QStackedWidget* content_;
    QWidget* no_tab_;
    ServerFileList* server_files_;
    BackupsFrame* backups_;
};

} // namespace corvel::main_window
