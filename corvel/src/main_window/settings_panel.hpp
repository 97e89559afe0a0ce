#pragma once

#include "main_window/subscription.hpp"

#include <QPointer>
#include <QWidget>

namespace corvel::store {
class Store;
}

namespace corvel::main_window {

class MainView;

// The content of the title bar's settings popover. It follows the Store by itself and reaches the main view's
// operations through a handle that never outlives the view.
class SettingsPanel final : public QWidget {
    Q_OBJECT

public:
    SettingsPanel(store::Store& store, MainView* view, QWidget* parent = nullptr);

    store::Store& store() const { return store_; }
    // The main view, or null once it is gone.
    MainView* view() const { return view_; }

private:
    store::Store& store_;
    QPointer<MainView> view_;
    Subscription store_observation_;
};

} // namespace corvel::main_window
