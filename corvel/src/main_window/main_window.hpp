#pragma once

#include "tasks/staged_build.hpp"
#include "ui/frameless_window.hpp"
#include "ui/reading_order.hpp"

#include <corvel_core/web/endpoints.hpp>

#include <QFuture>

#include <chrono>

namespace corvel::ui {
class IconButton;
}

namespace corvel::copy {
class CopyPanel;
}
namespace corvel::main_view {
class MainView;
}
namespace corvel::settings_panel {
class SettingsPanel;
}

namespace corvel::main_window {

class ContentStates;

// The main window: 1000 × 700 centred on the primary screen, never smaller than 1000 × 600, titled "Corvel",
// with its own title bar (the mark and "CORVEL" centred; settings, theme and refresh buttons) above the MainView,
// which it fills with the panes and whose requests it leads to the actions.
class MainWindow final : public ui::FramelessWindow {
    Q_OBJECT

public:
    // When the panes are built.
    enum class Assembly {
        // In the constructor: the window is whole once built.
        AtOnce,
        // In the event loop's turn after the window's first paint, so that the first frame (the title bar over the
        // loading state) comes as soon as an empty window's would; the scan is taken in only then.
        AfterFirstFrame,
    };

    // How long after it is made a window assembled after its first frame gets its panes when the system has not
    // painted it by then (covered, on another desktop): a staged build's own bound.
    static constexpr std::chrono::milliseconds PANES_AT_THE_LATEST = tasks::StagedBuild::AT_THE_LATEST;

    // The view's web services live at `endpoints`.
    explicit MainWindow(corvel_core::WebEndpoints endpoints = {}, QWidget* parent = nullptr,
                        Assembly assembly = Assembly::AtOnce,
                        std::chrono::milliseconds panes_at_the_latest = PANES_AT_THE_LATEST);

    main_view::MainView& view() const { return *view_; }
    // Whether the panes are built; settings_panel and copy_panel need them.
    bool assembled() const { return copy_panel_ != nullptr; }
    corvel::settings_panel::SettingsPanel& settings_panel() const { return *settings_panel_; }
    copy::CopyPanel& copy_panel() const { return *copy_panel_; }

    // The drone catalog refresh started with the window; nothing waits for it (it writes only Corvel's own cache).
    QFuture<void> drone_catalog_job() const { return drone_catalog_job_; }

signals:
    // The panes are built and have taken the Store in.
    void panes_built();

private:
    void build_panes();
    void sync_title_bar();

    main_view::MainView* view_;
    corvel::settings_panel::SettingsPanel* settings_panel_ = nullptr;
    ContentStates* content_;
    copy::CopyPanel* copy_panel_ = nullptr;
    QFuture<void> drone_catalog_job_;
    ui::IconButton* settings_;
    ui::IconButton* theme_;
    ui::IconButton* refresh_;
    ui::TabChain tab_chain_;
};

// Leads the row menus' items to the editors and dialogs that open from them, once for the whole run: the probe
// formations and window layout editors, the drone groups and confirmations dialogs, and the share dialogs.
void route_row_menus();

} // namespace corvel::main_window
