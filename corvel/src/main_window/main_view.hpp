#pragma once

#include "main_window/main_view_state.hpp"
#include "main_window/subscription.hpp"

#include <corvel_core/web/endpoints.hpp>
#include <corvel_core/support/result.hpp>

#include <QFuture>
#include <QWidget>

#include <string_view>
#include <vector>

class QStackedWidget;

namespace corvel::store {
class Store;
struct StoreEvent;
} // namespace corvel::store

namespace corvel::main_window {

class SettingsPanel;
class ContentStates;
class CopyPanel;

// The main window's view: its state (MainViewState, read and changed by the panes and actions), the Store it
// shows and the settings panel. Every change of the state, and every notification of the Store or the theme, asks
// for one sync; it runs once the current event is done, so a click may change the view without its button being
// rebuilt under it, and many changes in one event make one sync.
class MainView final : public QWidget, public MainViewState {
    Q_OBJECT

public:
    // Built once at start: the settings panel, the Store observation, the StoreEvent subscription, then the drone
    // catalog refresh on a worker against `endpoints`.
    explicit MainView(corvel_core::WebEndpoints endpoints = {}, QWidget* parent = nullptr);
    ~MainView() override;

    ::corvel::store::Store& store() const { return store_; }
    SettingsPanel& settings_panel() const { return *settings_panel_; }
    CopyPanel& copy_panel() const { return *copy_panel_; }
    const corvel_core::WebEndpoints& endpoints() const { return endpoints_; }

    // Brings every widget in line with the state and the Store now.
    void sync();

    // Matches the state to the Store's new scan and reports a refresh the user asked for, or reports the failure.
    void on_store_event(const ::corvel::store::StoreEvent& event);
    // The Refresh button: the next scan's outcome is reported.
    void refresh_clicked();
    // The settings panel's language and automatic-backup controls; they change only the Store.
    corvel_core::Result<void> set_language(std::string_view code);
    corvel_core::Result<void> toggle_auto_backup();

    // The drone catalog refresh started with the view; nothing waits for it (it writes only Corvel's own cache).
    QFuture<void> drone_catalog_job() const { return drone_catalog_job_; }

signals:
    // After every sync.
    void synced();

    // Requests the view's elements make of the main window actions; the actions connect to them.
    // A file row's menu button was clicked: the menu for a copy of `file`, shown at `anchor`.
    void file_menu_requested(const corvel_core::SettingsFile& file, QWidget* anchor);
    // "Copy Settings" was clicked (only possible with a source, targets and no copy running).
    void copy_settings_requested();
    // Enter in the alias editor or its save button: save `text` (as typed, untrimmed) as the alias of `file_id`.
    void alias_save_requested(const std::string& file_id, const QString& text);
    // A server's bracket-text switch asks for `on` in the install at `install_path`; the switch keeps showing
    // the scanned flag until the rescan.
    void bracket_text_requested(const std::string& install_path, bool on);

private:
    void state_changed() override { notify(); }
    // Asks for one sync after the current event; repeated requests before it runs make one sync.
    void notify();

    ::corvel::store::Store& store_;
    corvel_core::WebEndpoints endpoints_;
    SettingsPanel* settings_panel_;
    std::vector<Subscription> subscriptions_;
    QFuture<void> drone_catalog_job_;
    ContentStates* content_;
    CopyPanel* copy_panel_;
    bool sync_pending_ = false;
};

} // namespace corvel::main_window
