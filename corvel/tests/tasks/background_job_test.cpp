/*
 * Checks how jobs run on worker threads and hand their results to a widget on the UI thread. Plain
 * jobs may run side by side, while write jobs queue one behind another, and a result is dropped
 * when its widget is gone or hidden. The tests steer timing with sleeps, atomic flags and a shared
 * gate, then turn the event loop until the handlers have run. Jobs capture test locals by
 * reference, so a test has to wait for its jobs before those locals go out of scope.
 */
#include "corvel/tests/testing/eventually.hpp"
#include "corvel/tests/testing/handed_back_jobs.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "corvel/tests/testing/temp_dir.hpp"
#include "tasks/background_job.hpp"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace corvel::tasks {
namespace {

using namespace std::chrono_literals;

class BackgroundJobs : public ::testing::Test {
protected:
    // A QApplication has to exist before the first QWidget is made.
    void SetUp() override { (void)testing::qt_application(); }
    // Keeps a write started by one test from running on into the next.
    void TearDown() override { wait_for_write_jobs(); }
};

TEST_F(BackgroundJobs, HandTheResultToAShownReceiverOnTheUiThread)
{
    QWidget window;
    window.show();
    std::vector<std::string> received;
    bool on_ui_thread = false;
    run_job(
        window, [] { return std::string("scanned"); },
        [&](QWidget&, std::string value) {
            on_ui_thread = QThread::currentThread() == qApp->thread();
            received.push_back(std::move(value));
        });
    bool void_done = false;
    run_write_job(
        window, [] {}, [&](QWidget&) { void_done = true; });
    // Both results are awaited separately, so the test relies on no order between the two jobs.
    ASSERT_EVENTUALLY(void_done);
    ASSERT_EVENTUALLY_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], "scanned");
    EXPECT_TRUE(on_ui_thread);
}

TEST_F(BackgroundJobs, TheHandBackWaitsForTheEventLoopEvenWhenTheJobEndedAtOnce)
{
    // Started while the window is still hidden, as a constructor would: the result counts once it is shown.
    QWidget window;
    bool handled = false;
    run_job(
        window, [] { return 1; }, [&](QWidget&, int) { handled = true; });
    std::this_thread::sleep_for(20ms); // the job has ended; its result waits for the event loop
    // The sleep blocks this thread without turning its event loop, so true here would mean the
    // handler ran outside the loop.
    EXPECT_FALSE(handled);
    window.show();
    ASSERT_EVENTUALLY(handled);
}

TEST_F(BackgroundJobs, DropTheResultWithoutAWordWhenTheReceiverIsGoneOrHidden)
{
    struct Case {
        const char* name;
        bool destroy;
    };
    for (const auto& [name, destroy] : {Case{"destroyed", true}, Case{"hidden", false}}) {
        auto window = std::make_unique<QWidget>();
        window->show();
        std::atomic<bool> job_ran = false;
        std::atomic<bool> release = false;
        bool handled = false;
        run_write_job(
            *window,
            [&] {
                // Holds the job until the window is destroyed or hidden; otherwise the result
                // could arrive before that change.
                while (!release)
                    std::this_thread::sleep_for(1ms);
                job_ran = true;
                return 1;
            },
            [&](QWidget&, int) { handled = true; });
        if (destroy)
            window.reset();
        else
            window->hide();
        release = true;
        // Without this wait, handled could be false merely because the result was still on its
        // way.
        testing::wait_for_jobs_handed_back();
        EXPECT_TRUE(job_ran) << name << ": the job itself always runs to its end";
        EXPECT_FALSE(handled) << name;
    }
}

TEST_F(BackgroundJobs, WriteJobsRunOneAtATimeInStartOrder)
{
    testing::TempDir dir;
    const auto file = dir.path() / "core_char_1.dat";
    QWidget window;
    window.show();
    std::atomic<int> running = 0;
    std::atomic<int> most_at_once = 0;
    std::vector<int> finished;
    // The sleeps shrink from 30 ms for job 0 to 5 ms for job 5, so side by side the last job would
    // tend to write first.
    for (int i = 0; i < 6; ++i)
        run_write_job(
            window,
            [&, i] {
                // The increment yields the count including this job: 1 when it runs alone, 2 when
                // another overlaps it.
                most_at_once = std::max(most_at_once.load(), ++running);
                // The earlier jobs take longer: only the worker's order keeps the last write last.
                std::this_thread::sleep_for(std::chrono::milliseconds(30 - 5 * i));
                testing::write_text(file, "bytes of job " + std::to_string(i));
                --running;
                return i;
            },
            [&](QWidget&, int i) { finished.push_back(i); });
    wait_for_write_jobs();
    EXPECT_EQ(testing::read_text(file), "bytes of job 5");
    EXPECT_EQ(most_at_once, 1);
    // The wait above covers the work of the jobs; their handlers still need turns of the event
    // loop. They append on the UI thread, so the vector needs no lock.
    ASSERT_EVENTUALLY_EQ(finished.size(), 6u);
    EXPECT_EQ(finished, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(BackgroundJobs, WaitingForWritesReturnsOnlyOnceEveryStartedWriteEnded)
{
    QWidget window;
    window.show();
    std::atomic<int> ended = 0;
    for (int i = 0; i < 3; ++i)
        run_write_job(
            window,
            [&] {
                std::this_thread::sleep_for(40ms);
                ++ended;
            },
            [](QWidget&) {});
    // One at a time, the three jobs take at least 120 ms, so returning after the first would leave
    // ended below 3.
    wait_for_write_jobs();
    EXPECT_EQ(ended, 3);
}

// Qt splits a paint's large translucent fill over its global pool and waits for the parts: jobs holding every
// worker they run on must not hold the paint back. Should they, the gate opens after ten seconds and the case fails
// instead of waiting for good.
TEST_F(BackgroundJobs, AWindowPaintsWhileJobsHoldEveryWorker)
{
    QWidget window;
    window.show();
    std::promise<void> open;
    // Shared, so that many jobs can wait on the same gate, each through its own copy.
    const auto opened = open.get_future().share();
    const int workers = job_pool().maxThreadCount();
    std::atomic<int> holding = 0;
    for (int i = 0; i < workers; ++i)
        run_job(
            window,
            [&holding, opened] {
                ++holding;
                opened.wait();
            },
            [](QWidget&) {});
    // From here on every worker of the job pool is blocked at the gate.
    ASSERT_EVENTUALLY_EQ(holding.load(), workers);

    std::promise<void> painted;
    std::atomic<bool> opened_by_bound = false;
    // A thread of its own, since a job queued in the full pool could not start to open the gate.
    std::thread bound([&, done = painted.get_future()] {
        if (done.wait_for(10s) == std::future_status::timeout) {
            opened_by_bound = true;
            open.set_value();
        }
    });
    QImage frame(1400, 900, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::black);
    {
        // The scope ends the painter, and with it the painting, before the paint is reported as
        // done.
        QPainter painter(&frame);
        painter.fillRect(frame.rect(), QColor(59, 130, 246, 90));
    }
    painted.set_value();
    // Joined before the flag is read, which settles who opens the gate: setting a promise twice
    // throws.
    bound.join();
    EXPECT_FALSE(opened_by_bound) << "the paint waited for the jobs";
    if (!opened_by_bound)
        open.set_value();
    job_pool().waitForDone();
    testing::wait_for_jobs_handed_back();
    // An even fill over plain black leaves centre and corner alike; a part left unpainted at one
    // of them would differ.
    EXPECT_EQ(frame.pixelColor(700, 450), frame.pixelColor(0, 0));
}

} // namespace
} // namespace corvel::tasks
