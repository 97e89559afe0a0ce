/*
 * Assembles the window in two steps: the constructor makes the view, the loading state and the
 * title bar, and build_panes adds the settings panel, the two-pane body and the copy panel. The
 * second step runs inside the constructor or through a staged build, depending on the assembly
 * asked for. Afterwards the view is the hub: its syncs update the panes and, through synced, the
 * title bar, while signals from the panes lead to the actions. Row menu items take a separate
 * route, through hooks shared by the whole program.
 */
#include "main_window/main_window.hpp"

#include "confirmations/open_confirmations.hpp"
#include "copy/copy_panel.hpp"
#include "copy/copy_selection.hpp"
#include "copy/copy_settings_action.hpp"
#include "drone_groups/open_drone_groups.hpp"
#include "file_lists/row_menus.hpp"
#include "formation_editor/open_formation_editor.hpp"
#include "i18n/i18n.hpp"
#include "layout_editor/open_layout_editor.hpp"
#include "main_view/main_view.hpp"
#include "main_view/row_menu_hooks.hpp"
#include "main_window/content_states.hpp"
#include "settings_panel/settings_panel.hpp"
#include "share/share_export_dialog.hpp"
#include "share/share_import_dialog.hpp"
#include "store/global_store.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"
#include "ui/focus_home.hpp"
#include "ui/icon_button.hpp"
#include "ui/icons.hpp"
#include "ui/metrics.hpp"
#include "ui/popover.hpp"
#include "ui/reading_order.hpp"
#include "ui/screen_area.hpp"
#include "ui/theme.hpp"
#include "ui/theme_toggle.hpp"
#include "ui/title_bar.hpp"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include <chrono>

namespace corvel::main_window {
namespace {

constexpr QSize initial_size(1000, 700);
constexpr QSize minimum_size(1000, 600);

// The mark and the product name, never translated.
QWidget* title_box()
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("title-box"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ui::rem(0.5));
    // With the same stretch at the far end, this keeps the mark and the name together in the
    // middle at any width.
    row->addStretch(1);
    auto* mark = new QLabel;
    mark->setObjectName(QStringLiteral("app-mark"));
    // The pixmap is coloured when it is made, so a theme change needs a new one. The label is the
    // connection's context, so the repainting ends with the label.
    const auto paint_mark = [mark] {
        mark->setPixmap(ui::icon_pixmap("icons/corvel.svg", ui::theme().foreground, ui::ICON_SIZE_SMALL,
                                        mark->devicePixelRatioF()));
    };
    paint_mark();
    QObject::connect(&ui::Theme::instance(), &ui::Theme::changed, mark, paint_mark);
    auto* name = new QLabel(QStringLiteral("CORVEL"));
    name->setObjectName(QStringLiteral("app-title"));
    name->setProperty("role", "app-title");
    row->addWidget(mark);
    row->addWidget(name);
    row->addStretch(1);
    return box;
}

// The copy panel's drops, clears, ticks and buttons.
void wire_copy_panel(main_view::MainView& view, copy::CopyPanel& panel)
{
    // The view is the context of these connections, so none of the handlers can run with v after
    // the view is destroyed. Call this once per panel: a second call would connect the handlers
    // again and one click would then act twice.
    auto* v = &view;
    QObject::connect(&panel, &copy::CopyPanel::source_dropped, v,
                     [v](const main_view::FileOrBackup& payload) { v->set_source(payload); });
    QObject::connect(&panel, &copy::CopyPanel::target_dropped, v,
                     [v](const main_view::FileOrBackup& payload) { copy::drop_on_targets_zone(*v, payload); });
    QObject::connect(&panel, &copy::CopyPanel::clear_source_clicked, v, [v] { v->clear_source(); });
    QObject::connect(&panel, &copy::CopyPanel::clear_targets_clicked, v, [v] { v->set_targets({}); });
    QObject::connect(&panel, &copy::CopyPanel::remove_target_clicked, v,
                     [v](const std::string& path) { copy::remove_target(*v, path); });
    QObject::connect(&panel, &copy::CopyPanel::copy_group_toggled, v,
                     [v](const std::string& id, bool ticked) { v->set_copy_group(id, ticked); });
    QObject::connect(&panel, &copy::CopyPanel::copy_clicked, v, [v] { copy::confirm_copy_settings(*v); });
}

} // namespace

MainWindow::MainWindow(corvel_core::WebEndpoints endpoints, QWidget* parent, Assembly assembly,
                       std::chrono::milliseconds panes_at_the_latest)
    : ui::FramelessWindow(parent), tab_chain_(*this)
{
    setObjectName(QStringLiteral("main-window"));
    setWindowTitle(QStringLiteral("Corvel"));
    // A scaled small screen has less room than the window's own sizes: the title bar stays on it.
    ui::place_on_screen(*this, initial_size, minimum_size);

    // The view comes first because the catalog job, the content and the title bar's refresh button
    // all use it. The endpoints are moved into it, so the job below has to read them back from the
    // view.
    view_ = new main_view::MainView(std::move(endpoints), this);
    drone_catalog_job_ = tasks::run_job(
        *view_,
        [folder = view_->store().paths().data_dir, endpoints = view_->endpoints()] {
            drone_groups::refresh_drone_catalog_job(folder, endpoints);
        },
        [](main_view::MainView&) {});
    content_ = new ContentStates(*view_);
    auto* column = new QVBoxLayout(view_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content_);
    // Registered for the view's later syncs; the direct call that follows settles the first state
    // before the view is put into the window.
    view_->add_pane_sync([this] { content_->sync(); });
    content_->sync();
    set_content(view_);
    // A focus nobody placed (Refresh busy with its scan, a rebuilt row, a dialog whose opener is gone) goes to the
    // content, never to the title bar's buttons, where a stray Space opens the settings or minimises the window.
    ui::set_focus_home(*view_, [this] { return content_->focus_target(); });

    title_bar()->set_centre(title_box());
    settings_ = new ui::IconButton("settings", "icons/settings.svg", "titleBar.settings", title_bar());
    theme_ = ui::theme_toggle_button(title_bar());
    refresh_ = new ui::IconButton("refresh", "icons/refresh-cw.svg", "common.refresh", title_bar());
    connect(refresh_, &QToolButton::clicked, view_, &main_view::MainView::refresh_clicked);
    auto* buttons = title_bar()->content();
    // The stretch comes before the buttons, so they gather at the far end of the title bar.
    buttons->addStretch(1);
    buttons->setSpacing(ui::rem(0.25));
    buttons->addWidget(settings_);
    buttons->addWidget(theme_);
    buttons->addWidget(refresh_);
    buttons->addSpacing(ui::rem(0.5));

    // The panes are updated before synced is emitted, so the title bar and the Tab order see the
    // new rows. The direct call below covers the time before the first sync.
    connect(view_, &main_view::MainView::synced, this, &MainWindow::sync_title_bar);
    sync_title_bar();
    // With AtOnce, panes_built is emitted before the constructor returns, when no caller can have
    // connected to it yet; ask assembled() instead. With a staged build the settings panel and the
    // copy panel stay null until the stage has run.
    if (assembly == Assembly::AtOnce)
        build_panes();
    else
        new tasks::StagedBuild(*this, {[this] { build_panes(); }}, panes_at_the_latest);
}

void MainWindow::build_panes()
{
    // Must run once only: it creates the panels anew and build_pages allows a single call. It
    // needs settings_, the button the popover belongs to, so the title bar has to be finished
    // first.
    auto* view = view_;
    settings_panel_ = new settings_panel::SettingsPanel(view->store(), view, view);
    settings_panel_->hide();
    new ui::Popover(QStringLiteral("settings-popover"), *settings_, settings_panel_);

    // Creates the body layout; before this call body() is null and the copy panel would have
    // nowhere to go.
    content_->build_pages();
    copy_panel_ = new copy::CopyPanel;
    content_->body()->addWidget(copy_panel_);
    wire_copy_panel(*view, *copy_panel_);
    // The panel pointer is set before this sync is registered, because the callback dereferences
    // it unchecked.
    view->add_pane_sync([this] { copy_panel_->sync(*view_, view_->store()); });
    // The file rows' menu buttons lead to the row menu.
    connect(view, &main_view::MainView::file_menu_requested, view,
            [view](const corvel_core::SettingsFile& file, QWidget* anchor) {
                // The menu outlives this handler, since popup does not wait for a choice; it
                // deletes itself once closed.
                auto* menu = new QMenu(view);
                menu->setAttribute(Qt::WA_DeleteOnClose);
                // The scan is fetched at the click, so the menu is built from the Store's present
                // scan and not from the one the row was made with.
                file_lists::file_row_menu(*menu, {file, view, view->store().scan()});
                menu->popup(anchor != nullptr ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos());
            });
    route_row_menus();
    // Fills the new panes straight away, so whoever listens to panes_built finds them up to date.
    view->sync();
    emit panes_built();
}

void MainWindow::sync_title_bar()
{
    // Follows the Store's loading flag, so the button is released by the first sync after a scan
    // has ended, however it ended.
    refresh_->set_busy(view_->store().loading());
    // Rows come and go with syncs; Tab follows the new ones in the order they are shown.
    tab_chain_.update();
}

void route_row_menus()
{
    // The static's initialiser runs on the first call only, so a second window adds no
    // connections; otherwise one menu choice would open two editors. The hooks object is both
    // sender and context, and nothing here captures a window, so the routes do not end when a
    // window closes.
    static const bool routed = [] {
        auto& hooks = main_view::row_menu_hooks();
        QObject::connect(&hooks, &main_view::RowMenuHooks::formations_requested, &hooks,
                         [](const std::string& path, const std::string& name) {
                             (void)formation_editor::open_formation_editor(store::global_store(), path, name);
                         });
        QObject::connect(&hooks, &main_view::RowMenuHooks::window_layout_requested, &hooks,
                         [](const std::string& path, const std::string& name) {
                             // The two editors also need the Store, which the signal does not
                             // carry, hence the lambdas; the dialogs below take the signals'
                             // arguments as they come and are connected directly.
                             layout_editor::open_layout_editor(store::global_store(), path, name);
                         });
        QObject::connect(&hooks, &main_view::RowMenuHooks::drone_groups_requested, &hooks,
                         &drone_groups::open_drone_groups);
        QObject::connect(&hooks, &main_view::RowMenuHooks::confirmations_requested, &hooks,
                         &confirmations::open_confirmations);
        QObject::connect(&hooks, &main_view::RowMenuHooks::share_export_requested, &hooks,
                         &share::open_share_export_dialog);
        QObject::connect(&hooks, &main_view::RowMenuHooks::share_import_requested, &hooks,
                         &share::open_share_import_dialog);
        return true;
    }();
    (void)routed;
}

} // namespace corvel::main_window
