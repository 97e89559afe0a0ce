/*
 * Ties the Store and the view's state to the widgets, and the view's request signals to the
 * actions that carry them out. Store and theme changes go through notify, which queues a single
 * sync; sync updates the content and the copy panel and then emits synced. Store events take a
 * second path, on_store_event, which adjusts the state to the new scan and shows toasts. The
 * constructor connects the Store before the content exists, which works because notify only
 * queues.
 */
#include "main_window/main_view.hpp"

#include "main_window/alias_save_action.hpp"
#include "main_window/bracket_text_action.hpp"
#include "main_window/copy_settings_action.hpp"
#include "main_window/file_set_aside_notice.hpp"
#include "main_window/row_menus.hpp"

#include <QCursor>
#include <QMenu>

#include "i18n/i18n.hpp"
#include "language.hpp"
#include "main_window/content_states.hpp"
#include "main_window/copy_panel.hpp"
#include "main_window/drone_catalog_job.hpp"
#include "main_window/pane_wiring.hpp"
#include "main_window/settings_panel.hpp"
#include "store/global_store.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"
#include "ui/theme.hpp"
#include "ui/toasts.hpp"

#include <QVBoxLayout>

namespace corvel::main_window {

MainView::MainView(corvel_core::WebEndpoints endpoints, QWidget* parent)
    : QWidget(parent), store_(::corvel::store::global_store()), endpoints_(std::move(endpoints)),
      settings_panel_(new SettingsPanel(store_, this, this)), content_(nullptr)
{
    using ::corvel::store::Store;
    setObjectName(QStringLiteral("main-view"));
    settings_panel_->hide();
    subscriptions_.emplace_back(connect(&store_, &Store::changed, this, &MainView::notify));
    subscriptions_.emplace_back(connect(&store_, &Store::store_event, this, &MainView::on_store_event));
    subscriptions_.emplace_back(connect(&store_, &Store::file_set_aside, this, [this](const QString& path) {
        if (window() != nullptr)
            show_file_set_aside(*window(), path);
    }));
    // The tints of ticked rows follow the theme.
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, &MainView::notify);
    // The job works on copies of the folder and the endpoints, so it does not reach into the view
    // from its worker. Its completion does nothing, as no widget shows the result.
    drone_catalog_job_ = tasks::run_job(
        *this,
        [folder = store_.paths().data_dir, endpoints = endpoints_] { refresh_drone_catalog_job(folder, endpoints); },
        [](MainView&) {});

    content_ = new ContentStates(*this);
    copy_panel_ = new CopyPanel;
    content_->body()->addWidget(copy_panel_);
    wire_copy_panel(*this, *copy_panel_);
    // The copy button, the alias editor's saves, the bracket switches and the file rows' menu buttons lead to the
    // main window's actions.
    connect(this, &MainView::copy_settings_requested, this, [this] { confirm_copy_settings(*this); });
    // The text goes on exactly as the signal brings it, untrimmed; any tidying is left to the
    // action.
    connect(this, &MainView::alias_save_requested, this,
            [this](const std::string& file_id, const QString& text) { save_alias_action(*this, file_id, text); });
    connect(this, &MainView::bracket_text_requested, this, [this](const std::string& install_path, bool on) {
        set_bracket_text_action(*this, std::filesystem::path(install_path), on);
    });
    connect(this, &MainView::file_menu_requested, this, [this](const corvel_core::SettingsFile& file, QWidget* anchor) {
        // popup returns at once, so the menu must outlive this handler: it lives on the heap and
        // deletes itself when closed.
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        file_row_menu(*menu, {file, this, store_.scan()});
        // Opens at the anchor's lower left corner: for a button 24 high that is its point (0, 24).
        // Without an anchor it opens at the mouse pointer.
        menu->popup(anchor != nullptr ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos());
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content_);
    // Called directly, so the widgets are in step with the Store before the constructor returns;
    // at this point both content_ and copy_panel_ must be set.
    sync();
}

MainView::~MainView() = default;

void MainView::notify()
{
    // Ten changes within one event thus queue one call; the flag stays set until sync starts.
    if (sync_pending_)
        return;
    sync_pending_ = true;
    QMetaObject::invokeMethod(this, &MainView::sync, Qt::QueuedConnection);
}

void MainView::sync()
{
    // Cleared before the widgets are updated, so a change made during the update queues another
    // sync and is not lost.
    sync_pending_ = false;
    content_->sync();
    copy_panel_->sync(*this, store_);
    emit synced();
}

void MainView::on_store_event(const ::corvel::store::StoreEvent& event)
{
    using Kind = ::corvel::store::StoreEvent::Kind;
    // A failed load is reported whether or not the user asked for a refresh. The event must carry
    // an error here, as it is dereferenced unchecked.
    if (event.kind == Kind::LoadFailed) {
        apply_load_failed();
        ui::toast_error(*window(), translate("toast.loadDataFailed"), QString::fromStdString(*event.error));
    }
    else if (const auto scan = store_.scan()) {
        // No counts means no toast, so a scan the user did not ask for updates the state quietly.
        if (const auto counts = apply_refreshed(*scan))
            ui::toast(*window(), translate("toast.dataRefreshed"),
                      translate("toast.dataRefreshedDesc", {{"servers", QString::number(counts->servers)},
                                                            {"backups", QString::number(counts->backups)}}));
    }
}

void MainView::refresh_clicked()
{
    // Asked for before the refresh starts, so that the scan's outcome finds the request already
    // noted.
    ask_refresh_report();
    ::corvel::store::refresh_store(store_);
}

corvel_core::Result<void> MainView::set_language(std::string_view code)
{
    // Fully qualified because the bare name would find this member and call it again without end.
    return ::corvel::set_language(code);
}

corvel_core::Result<void> MainView::toggle_auto_backup()
{
    return store_.toggle_auto_backup();
}

} // namespace corvel::main_window
