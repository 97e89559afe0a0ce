/*
 * Turns store, theme and state changes into queued syncs of the panes, and scan outcomes into
 * state updates and toasts. The state operations inherited from MainViewState reach notify()
 * through state_changed(), which queues one sync(); that runs the registered pane syncs in order
 * and then emits synced(). Store events take a second path through on_store_event(), which matches
 * the state to the new scan and so queues a sync as well.
 */
#include "main_view/main_view.hpp"

#include "i18n/i18n.hpp"
#include "logging/logging.hpp"
#include "store/global_store.hpp"
#include "store/store.hpp"
#include "ui/theme.hpp"
#include "ui/toasts.hpp"

namespace corvel::main_view {

MainView::MainView(corvel_core::WebEndpoints endpoints, QWidget* parent)
    : QWidget(parent), store_(::corvel::store::global_store()), endpoints_(std::move(endpoints))
{
    using ::corvel::store::Store;
    setObjectName(QStringLiteral("main-view"));
    subscriptions_.emplace_back(connect(&store_, &Store::changed, this, &MainView::notify));
    subscriptions_.emplace_back(connect(&store_, &Store::store_event, this, &MainView::on_store_event));
    subscriptions_.emplace_back(
        connect(&store_, &Store::file_set_aside, this, [this](const QString& path, corvel_core::SetAsideReason reason) {
            if (window() != nullptr)
                show_file_set_aside(*window(), path, reason);
        }));
    // The tints of ticked rows follow the theme.
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, &MainView::notify);
}

MainView::~MainView() = default;

void MainView::add_pane_sync(std::function<void()> sync)
{
    // Must not be called from inside a pane's sync: push_back may reallocate the vector that
    // sync() is iterating over.
    pane_syncs_.push_back(std::move(sync));
}

void MainView::notify()
{
    if (sync_pending_)
        return;
    sync_pending_ = true;
    // Queued, so it runs from the event loop after the current handler returns; Qt drops the call
    // if the view is destroyed first.
    QMetaObject::invokeMethod(this, &MainView::sync, Qt::QueuedConnection);
}

void MainView::sync()
{
    // Cleared before the panes run, so a change made by a pane during this sync queues another one
    // instead of being swallowed by notify().
    sync_pending_ = false;
    for (const auto& pane_sync : pane_syncs_)
        pane_sync();
    emit synced();
}

void MainView::on_store_event(const ::corvel::store::StoreEvent& event)
{
    using Kind = ::corvel::store::StoreEvent::Kind;
    // A LoadFailed event must carry an error text, as it is dereferenced here. For other kinds the
    // state is matched whenever the store has a scan, but the toast appears just when
    // apply_refreshed() returns counts.
    if (event.kind == Kind::LoadFailed) {
        apply_load_failed();
        ui::toast_error(*window(), translate("toast.loadDataFailed"), QString::fromStdString(*event.error));
    }
    else if (const auto scan = store_.scan()) {
        if (const auto counts = apply_refreshed(*scan))
            ui::toast(*window(), translate("toast.dataRefreshed"),
                      translate("toast.dataRefreshedDesc", {{"servers", QString::number(counts->servers)},
                                                            {"backups", QString::number(counts->backups)}}));
    }
}

void MainView::refresh_clicked()
{
    // The flag has to be set before the refresh starts, so that it is already there when the
    // outcome arrives.
    ask_refresh_report();
    store_.refresh();
}

void show_file_set_aside(QWidget& window, const QString& path, corvel_core::SetAsideReason reason)
{
    // A reason other than the two tested falls through to the text for a file that did not parse.
    const char* why = reason == corvel_core::SetAsideReason::too_large          ? "toast.fileSetAsideTooLargeDesc"
                      : reason == corvel_core::SetAsideReason::not_regular_file ? "toast.fileSetAsideNotRegularDesc"
                                                                                : "toast.fileSetAsideDesc";
    const char* logged = reason == corvel_core::SetAsideReason::too_large          ? "larger than 16 MiB"
                         : reason == corvel_core::SetAsideReason::not_regular_file ? "not a regular file"
                                                                                   : "it did not parse";
    logging::logger(logging::MAIN_WINDOW_TARGET)
        ->warn("Set aside as {} before a new file was written: {}", path.toStdString(), logged);
    ui::toast_error(window, translate("toast.fileSetAside"), translate(why, {{"path", path}}));
}

std::function<void()> on_view(const QPointer<MainView>& view, std::function<void(MainView&)> act)
{
    // The pointer is tested at each call, not when the closure is made, so a button or menu may
    // keep the closure longer than the view lives.
    return [view, act = std::move(act)] {
        if (view)
            act(*view);
    };
}

} // namespace corvel::main_view
