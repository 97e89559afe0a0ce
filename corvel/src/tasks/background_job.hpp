#pragma once

#include <corvel_core/support/lock_waits.hpp>
#include <corvel_core/support/platform.hpp>

#include <QApplication>
#include <QFuture>
#include <QPointer>
#include <QThreadPool>
#include <QWidget>
#include <QtConcurrent/QtConcurrent>

#include <string>
#include <type_traits>
#include <utility>

namespace corvel::tasks {

// The stack of every worker thread, which decodes game files: as deep as the library's own threads have.
inline constexpr uint WORKER_STACK_SIZE = corvel_core::platform::deep_thread_stack_size;

// The pool of the background jobs (scans, fetches, exports, reads). Not Qt's global pool: Qt splits a paint's large
// fills and image conversions over that one and waits for the parts, so jobs holding all its threads would stop the
// window's paints until one of them ended.
QThreadPool& job_pool();

// The one worker of jobs that write game files or backups: a single thread that runs them one at a time, in the
// order they were started, so two writes of one file never interleave.
QThreadPool& write_worker();

// Blocks until every job started on the write worker has run to its end. The way out of the program calls it, so
// quitting never cuts short a file being overwritten in place; scans and fetches are not waited for.
void wait_for_write_jobs();

// The way out of the program: every wait for a lock that another process holds ends at once (those files are left
// unwritten, and the log names them), then wait_for_write_jobs.
void stop_and_wait_for_write_jobs();

// How many jobs, on either worker, have not yet had their result handed to the UI thread (or dropped there): a test
// waits for none before it looks at what the results showed.
int jobs_not_handed_back();

namespace detail {

// Counts the background jobs running; once the last one ends, a hand-back of what the jobs freed (a copy's trees, an
// editor's file) is asked for, so the program comes back to its size between bursts of jobs.
class RunningJob {
public:
    RunningJob();
    ~RunningJob();
    RunningJob(const RunningJob&) = delete;
    RunningJob& operator=(const RunningJob&) = delete;
};

// A widget receiver counts only while its window is still shown: a hidden window's result is stale.
template <class Receiver> bool can_receive(const QPointer<Receiver>& receiver)
{
    if (receiver.isNull())
        return false;
    if constexpr (std::is_base_of_v<QWidget, Receiver>)
        return receiver->window()->isVisible();
    else
        return true;
}

// Count a job from its start until its result was handed back on the UI thread.
void job_started();
void job_handed_back();

// Logs what a write job left unwritten because quitting ended its waits for locks: its result reaches no one then.
void log_left_at_quit(const std::string& what);

template <class Value> void log_if_left_at_quit(const Value& value)
{
    if (!corvel_core::lock_waits_stopped())
        return;
    if constexpr (requires { value.has_value(); }) {
        if (!value.has_value()) {
            if constexpr (requires { std::string(value.error()); })
                log_left_at_quit(std::string(value.error()));
        }
        else if constexpr (requires { value->skipped.front().target + value->skipped.front().reason; }) {
            for (const auto& skipped : value->skipped)
                log_left_at_quit(skipped.target + ": " + skipped.reason);
        }
    }
}

template <class Receiver, class Job, class Done>
QFuture<void> start_on(QThreadPool& pool, Receiver& receiver, Job&& job, Done&& done)
{
    using Value = std::invoke_result_t<std::decay_t<Job>&>;
    job_started();
    // The worker posts the result to the UI thread itself, always queued: Qt 6.4's QFuture::then with a context
    // object can lose its continuation when the job ends while it is being attached (results dropped without a
    // word), and a continuation attached to a finished job would run inside the starting call.
    return QtConcurrent::run(&pool, [guard = QPointer<Receiver>(&receiver), job = std::forward<Job>(job),
                                     done = std::forward<Done>(done)]() mutable {
        const RunningJob running;
        if constexpr (std::is_void_v<Value>) {
            job();
            QMetaObject::invokeMethod(
                qApp,
                [guard = std::move(guard), done = std::move(done)]() mutable {
                    if (can_receive(guard))
                        done(*guard);
                    job_handed_back();
                },
                Qt::QueuedConnection);
        }
        else {
            auto value = job();
            log_if_left_at_quit(value);
            QMetaObject::invokeMethod(
                qApp,
                [guard = std::move(guard), done = std::move(done), value = std::move(value)]() mutable {
                    if (can_receive(guard))
                        done(*guard, std::move(value));
                    job_handed_back();
                },
                Qt::QueuedConnection);
        }
    });
}

} // namespace detail

// Runs `job` (one library call over owned values; it must hold no handle of a widget or of the Store) on the
// job pool and hands its result to `done(receiver, result)` on the UI thread. When the receiver is gone,
// or is a widget whose window is no longer shown, the result is dropped without a word. The future ends once the
// job ended and its result was posted (for tests to wait on; nothing may be chained to it).
template <class Receiver, class Job, class Done> QFuture<void> run_job(Receiver& receiver, Job&& job, Done&& done)
{
    return detail::start_on(job_pool(), receiver, std::forward<Job>(job), std::forward<Done>(done));
}

// The same for a job that writes game files or backups: it runs on the write worker, after every write job started
// before it, and quitting waits for it.
template <class Receiver, class Job, class Done> QFuture<void> run_write_job(Receiver& receiver, Job&& job, Done&& done)
{
    return detail::start_on(write_worker(), receiver, std::forward<Job>(job), std::forward<Done>(done));
}

} // namespace corvel::tasks
