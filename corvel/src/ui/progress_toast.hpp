#pragma once

#include <corvel_core/support/progress.hpp>

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>

class QFrame;
class QWidget;

namespace corvel::ui {

// The count a progress toast shows, "%{done} of %{total} file(s)" and the like, already translated.
using ProgressText = std::function<QString(std::size_t done, std::size_t total)>;

// A lasting toast in `window` that counts a long job's steps, shown only once the job has run for
// `ProgressToast::show_after()`, so quick jobs show nothing but their outcome. The job reports through reporter()
// from its own threads; the counts reach the toast on the UI thread, at most every 50 ms besides the last one.
// The last step, or finish() when the job ends short of it, takes the toast away and deletes this object.
class ProgressToast final : public QObject {
    Q_OBJECT

public:
    ProgressToast(QWidget& window, QString title, ProgressText text);

    // The callback to hand the library; it holds no handle of this object beyond a guarded one.
    corvel_core::Progress reporter();
    void finish();

    const QFrame* toast() const { return toast_; }

    // How long a job runs before its toast shows: 300 ms; tests make it 0.
    static std::chrono::milliseconds show_after();
    static void set_show_after(std::chrono::milliseconds delay);
    // How long after a report the next ones, but the last, are dropped: 50 ms; tests choose theirs, so that what is
    // dropped does not depend on the machine's speed.
    static void set_report_interval(std::chrono::milliseconds interval);

private:
    void report(std::size_t done, std::size_t total);
    void show_toast();

    QPointer<QWidget> window_;
    QString title_;
    ProgressText text_;
    QPointer<QFrame> toast_;
    std::size_t done_ = 0;
    std::size_t total_ = 0;
    bool reported_ = false;
    bool finished_ = false;
};

} // namespace corvel::ui
