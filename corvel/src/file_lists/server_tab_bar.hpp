#pragma once

#include "main_view/server_tab.hpp"

#include <QAbstractButton>
#include <QWidget>

#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;

namespace corvel::main_view {
class MainView;
}

namespace corvel::file_lists {

// One tab of the left pane: a server's coloured dot and name, or the archive icon, "Backups" and the count; the
// active tab is underlined in its accent. On a bar too narrow for every tab the names end in "…", never mid-letter.
class ServerTabButton final : public QAbstractButton {
    Q_OBJECT

public:
    ServerTabButton(main_view::ServerTab tab, QWidget* parent = nullptr);

    main_view::ServerTab tab() const { return tab_; }
    // Sets the label, the backups count and whether the tab is the active one.
    void sync(bool active, std::size_t backups);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    main_view::ServerTab tab_;
    QLabel* marker_;
    QLabel* label_;
    QLabel* count_ = nullptr;
    bool active_ = false;
};

// The tab bar: one tab per server of the scan, then Backups while there is a backup. A click on a tab selects it.
class ServerTabBar final : public QWidget {
    Q_OBJECT

public:
    explicit ServerTabBar(main_view::MainView& view, QWidget* parent = nullptr);

    void sync();

private:
    main_view::MainView& view_;
    QHBoxLayout* row_;
    std::vector<ServerTabButton*> tabs_;
};

} // namespace corvel::file_lists
