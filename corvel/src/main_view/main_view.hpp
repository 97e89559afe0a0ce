#pragma once

#include "main_view/main_view_state.hpp"
#include "main_view/subscription.hpp"

#include <corvel_core/support/own_file_save.hpp>
#include <corvel_core/support/result.hpp>
#include <corvel_core/web/endpoints.hpp>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace corvel::store {
class Store;
struct StoreEvent;
} // namespace corvel::store

namespace corvel::main_view {

// The main window's view: its state (MainViewState, read and changed by the panes and actions) and the Store it
// shows. Every change of the state, and every notification of the Store or the theme, asks for one sync; it runs
// once the current event is done, so a click may change the view without its button being rebuilt under it, and
// many changes in one event make one sync. The main window puts the panes in it.
class MainView final : public QWidget, public MainViewState {
    Q_OBJECT

public:
    // Built once at start: the Store observation and the StoreEvent subscription; the web services live at
    // `endpoints`.
    explicit MainView(corvel_core::WebEndpoints endpoints = {}, QWidget* parent = nullptr);
    ~MainView() override;

    ::corvel::store::Store& store() const { return store_; }
    const corvel_core::WebEndpoints& endpoints() const { return endpoints_; }

    // A pane's own sync, run by every sync in the order the panes were added.
    void add_pane_sync(std::function<void()> sync);
    // Brings every widget in line with the state and the Store now.
    void sync();

    // Matches the state to the Store's new scan and reports a refresh the user asked for, or reports the failure.
    void on_store_event(const ::corvel::store::StoreEvent& event);
    // The Refresh button: the next scan's outcome is reported.
    void refresh_clicked();

signals:
    // After every sync.
    void synced();

    // Requests the view's elements make of the main window actions; the actions connect to them.
    // A file row's menu button was clicked: the menu for a copy of `file`, shown at `anchor`.
    void file_menu_requested(const corvel_core::SettingsFile& file, QWidget* anchor);

private:
    void state_changed() override { notify(); }
    // Asks for one sync after the current event; repeated requests before it runs make one sync.
    void notify();

    ::corvel::store::Store& store_;
    corvel_core::WebEndpoints endpoints_;
    std::vector<Subscription> subscriptions_;
    std::vector<std::function<void()>> pane_syncs_;
    bool sync_pending_ = false;
};

// Tells the user that one of Corvel's own files (settings.json, aliases.json) did not parse or was too large, as
// `reason` says, and was kept under `path` before a new one was written: an error toast, logged with it.
void show_file_set_aside(QWidget& window, const QString& path, corvel_core::SetAsideReason reason);

// A click that acts through the view: nothing once the view is gone.
std::function<void()> on_view(const QPointer<MainView>& view, std::function<void(MainView&)> act);

} // namespace corvel::main_view
