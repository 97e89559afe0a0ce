#pragma once

#include <QStackedWidget>

class QHBoxLayout;
class QLabel;

namespace corvel::ui {
class TextButton;
}

namespace corvel::main_window {

class BrowserPane;
class MainView;

// What the window shows below its title bar: the loading state until the first scan has ended, the two panes
// when the scan found a server or a backup, else the empty state.
class ContentStates final : public QStackedWidget {
    Q_OBJECT

public:
    explicit ContentStates(MainView& view);

    void sync();

    // The two-pane body: the browser pane first; the copy panel goes after it.
    QHBoxLayout* body() const { return body_; }
    BrowserPane& browser() const { return *browser_; }
    // The empty state's "set-custom-path" button.
    ui::TextButton& set_custom_path_button() const { return *set_custom_path_; }

private:
    MainView& view_;
    QWidget* loading_page_;
    QLabel* loading_text_;
    QWidget* empty_page_;
    QLabel* empty_title_;
    QLabel* empty_description_;
    ui::TextButton* set_custom_path_;
    QWidget* body_page_;
    QHBoxLayout* body_;
    BrowserPane* browser_;
};

} // namespace corvel::main_window
