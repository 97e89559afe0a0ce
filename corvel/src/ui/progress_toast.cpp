/*
 * Carries progress counts from a job's threads to a toast on the UI thread. The constructor starts
 * a one-shot timer, and the callback from reporter() posts throttled counts to the application's
 * event queue, where report() stores them and updates the toast if there is one. When the delay
 * has passed, show_toast() starts from the latest stored count. finish(), called directly or
 * through a report with done equal to total, removes the toast and schedules the deletion.
 */
#include "ui/progress_toast.hpp"

#include "ui/toast_layer.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QTimer>

#include <atomic>
#include <limits>
#include <memory>

namespace corvel::ui {
namespace {

std::chrono::milliseconds& delay()
{
    static std::chrono::milliseconds value{300};
    return value;
}

std::chrono::milliseconds& interval()
{
    static std::chrono::milliseconds value{50};
    return value;
}

} // namespace

ProgressToast::ProgressToast(QWidget& window, QString title, ProgressText text)
    : QObject(&window), window_(&window), title_(std::move(title)), text_(std::move(text))
{
    QTimer::singleShot(delay(), this, &ProgressToast::show_toast);
}

corvel_core::Progress ProgressToast::reporter()
{
    // No report made yet.
    static constexpr std::int64_t none = std::numeric_limits<std::int64_t>::min();
    struct Pace {
        QElapsedTimer clock;
        std::atomic<std::int64_t> last_ms{none};
    };
    auto pace = std::make_shared<Pace>();
    pace->clock.start();
    return [guard = QPointer<ProgressToast>(this), pace](std::size_t done, std::size_t total) {
        // The library reports one call at a time; only the last report must never be dropped.
        const auto now = pace->clock.elapsed();
        const auto last = pace->last_ms.load();
        // With an interval of 50 ms and a report passed on at 100 ms, one at 130 ms is dropped and
        // one at 150 ms goes through. Testing for none first also keeps the subtraction from
        // overflowing.
        if (done != total && last != none && now - last < interval().count())
            return;
        pace->last_ms.store(now);
        // Posted to the application because this object may be gone before the job ends; the guard
        // is tested only once the call runs on the UI thread.
        QMetaObject::invokeMethod(
            qApp,
            [guard, done, total] {
                if (guard)
                    guard->report(done, total);
            },
            Qt::QueuedConnection);
    };
}

void ProgressToast::report(std::size_t done, std::size_t total)
{
    done_ = done;
    total_ = total;
    reported_ = true;
    if (toast_ && window_)
        ToastLayer::of(*window_).set_message(*toast_, text_(done_, total_));
    // A job without steps that reports 0 of 0 ends here too.
    if (done == total)
        finish();
}

void ProgressToast::show_toast()
{
    // The timer can still fire between finish() and the deferred deletion, and must not bring up a
    // toast then.
    if (finished_ || toast_ || !window_)
        return;
    toast_ = &ToastLayer::of(*window_).add_lasting(title_, reported_ ? text_(done_, total_) : QString());
    toast_->setProperty("kind", "progress");
}

void ProgressToast::finish()
{
    if (finished_)
        return;
    finished_ = true;
    // Gone at once, before the outcome's own toast comes.
    if (toast_ && window_)
        ToastLayer::of(*window_).remove(*toast_);
    deleteLater();
}

std::chrono::milliseconds ProgressToast::show_after()
{
    return delay();
}

void ProgressToast::set_show_after(std::chrono::milliseconds value)
{
    delay() = value;
}

void ProgressToast::set_report_interval(std::chrono::milliseconds value)
{
    interval() = value;
}

} // namespace corvel::ui
