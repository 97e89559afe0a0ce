#pragma once

#include "ui/frameless_window.hpp"
#include "ui/reading_order.hpp"

#include <corvel_core/web/endpoints.hpp>

namespace corvel::ui {
class IconButton;
}

namespace corvel::main_window {

class MainView;

// The main window: 1000 × 700 centred on the primary screen, never smaller than 1000 × 600, titled "Corvel",
// with its own title bar (the mark and "CORVEL" centred; settings, theme and refresh buttons) above the MainView.
class MainWindow final : public ui::FramelessWindow {
    Q_OBJECT

public:
    // The view's web services live at `endpoints`.
    explicit MainWindow(corvel_core::WebEndpoints endpoints = {}, QWidget* parent = nullptr);

    MainView& view() const { return *view_; }

private:
    void sync_title_bar();

    MainView* view_;
    ui::IconButton* settings_;
    ui::IconButton* theme_;
    ui::IconButton* refresh_;
    ui::TabChain tab_chain_;
};

} // namespace corvel::main_window
