#pragma once

#include <QStackedWidget>

class QHBoxLayout;
class QLabel;

namespace corvel::ui {
class TextButton;
}

namespace corvel::main_view {
class MainView;
}

namespace corvel::main_window {

class BrowserPane;

// What the window shows below its title bar: the loading state until the first scan has ended, the two panes
// when the scan found a server or a backup, else the empty state, with the scan's reason when it gave one. Built with
// the loading state alone, so that the window's first frame need not wait for the panes; until build_pages it stays on
// the loading state.
class ContentStates final : public QStackedWidget {
    Q_OBJECT

public:
    explicit ContentStates(main_view::MainView& view);

    // Builds the two-pane body; once only. The empty state is built when first shown.
    void build_pages();
    void sync();
    // What takes the focus in the shown state: the shown list, or the empty state's page; null while loading.
    QWidget* focus_target() const;

    // After build_pages: the two-pane body: the browser pane first; the copy panel goes after it.
    QHBoxLayout* body() const { return body_; }
    BrowserPane& browser() const { return *browser_; }
    // The empty state's "set-custom-path" button, once the empty state has been shown.
    ui::TextButton& set_custom_path_button() const { return *set_custom_path_; }

private:
    void build_empty_page();

    main_view::MainView& view_;
    QWidget* loading_page_;
    QLabel* loading_text_;
    QWidget* empty_page_ = nullptr;
    QLabel* empty_title_ = nullptr;
    QLabel* empty_description_ = nullptr;
    QLabel* empty_reason_ = nullptr; // why a settings folder that exists showed nothing
    ui::TextButton* set_custom_path_ = nullptr;
    QWidget* body_page_ = nullptr;
    QHBoxLayout* body_ = nullptr;
    BrowserPane* browser_ = nullptr;
};

} // namespace corvel::main_window
