#pragma once

#include <QStackedWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace corvel::main_window {

class MainView;

// What the window shows below its title bar: the loading state until the first scan has ended, the two panes
// when the scan found a server or a backup, else the empty state.
class ContentStates final : public QStackedWidget {
    Q_OBJECT

public:
    explicit ContentStates(MainView& view);

    void sync();

    // The two-pane body, for the panes to add themselves to, left to right.
    QHBoxLayout* body() const { return body_; }

private:
    MainView& view_;
    QWidget* loading_page_;
    QLabel* loading_text_;
    QWidget* empty_page_;
    QLabel* empty_title_;
    QLabel* empty_description_;
    QPushButton* set_custom_path_;
    QWidget* body_page_;
    QHBoxLayout* body_;
};

} // namespace corvel::main_window
