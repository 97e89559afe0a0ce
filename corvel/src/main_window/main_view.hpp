#pragma once

#include <QWidget>

class QLabel;

namespace corvel::store {
class Store;
}

namespace corvel::main_window {

// The main window's view. It observes the Store and brings its widgets in line after every change.
class MainView final : public QWidget {
    Q_OBJECT

public:
    explicit MainView(QWidget* parent = nullptr);

    // Brings the widgets in line with the Store and the current locale.
    void sync();

private:
    store::Store& store_;
    QLabel* loading_;
};

} // namespace corvel::main_window
