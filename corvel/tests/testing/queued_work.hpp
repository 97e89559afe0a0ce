#pragma once

#include "corvel/tests/testing/handed_back_jobs.hpp"
#include "tasks/background_job.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace corvel::testing {

// Runs what the event loop holds, where the app finishes its reply to an input or a call: the view's sync with its
// state, layouts and paints, the focus a closed dialog gives back, the deletions asked for with deleteLater. A pass
// delivers only what was queued before it, and may queue more (a sync's repaint): passes run until one delivers
// nothing, a few hundred at most for a view that keeps moving (a spinner). A timer's work (a toast's delay) is not
// queued yet: wait for its outcome.
inline void run_queued_events()
{
    class Counter final : public QObject {
    public:
        int delivered = 0;

    protected:
        bool eventFilter(QObject* /*watched*/, QEvent* /*event*/) override
        {
            ++delivered;
            return false;
        }
    };
    Counter counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    for (int pass = 0; pass < 300; ++pass) {
        const int before = counter.delivered;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (counter.delivered == before)
            break;
    }
    QCoreApplication::instance()->removeEventFilter(&counter);
}

// As above, with the background jobs the input started and those their results start, until none is left. Not while
// the test holds a job back on purpose (a closed WorkerGate, a BusyPool): it would wait for it.
inline void run_queued_work()
{
    do {
        wait_for_jobs_handed_back();
        if (tasks::jobs_not_handed_back() != 0)
            return; // the wait failed the test
        run_queued_events();
    } while (tasks::jobs_not_handed_back() != 0);
}

} // namespace corvel::testing
