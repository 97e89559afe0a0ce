#pragma once

#include "ui/frameless_window.hpp"

namespace corvel::main_window {

class MainView;

// The main window: 1000 × 700 centred on the primary screen, never smaller than 1000 × 600, titled "Corvel",
// with its own title bar above the MainView.
class MainWindow final : public ui::FramelessWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

    MainView& view() const { return *view_; }

private:
    MainView* view_;
};

} // namespace corvel::main_window
