#include "corvel/tests/testing/eventually.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "tasks/background_job.hpp"
#include "tasks/freed_memory.hpp"

#include <QCoreApplication>
#include <QFuture>
#include <QSemaphore>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace corvel::tasks {
namespace {

// The program's hand-back with a counting action and its quiet while ended by the test alone.
class MemoryHandBackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        (void)testing::qt_application();
        hand_back().set_timer_held(true);
        real_action_ = hand_back().replace_action([this] { ++handed_back_; });
        // Whatever an earlier test left asked for is handed back now, uncounted.
        deliver_asks();
        hand_back().quiet_while_ended();
        corvel::tasks::job_pool().waitForDone();
        QCoreApplication::sendPostedEvents(&hand_back());
        handed_back_ = 0;
    }

    void TearDown() override
    {
        corvel::tasks::job_pool().waitForDone();
        QCoreApplication::sendPostedEvents(&hand_back());
        hand_back().replace_action(std::move(real_action_));
        hand_back().set_timer_held(false);
    }

    static MemoryHandBack& hand_back() { return MemoryHandBack::instance(); }
    // Asks made on any thread reach the hand-back through the UI thread's queue.
    static void deliver_asks() { QCoreApplication::sendPostedEvents(&hand_back()); }
    // Ends the quiet while and lets a hand-back it starts run to its end.
    static void end_quiet_while()
    {
        hand_back().quiet_while_ended();
        corvel::tasks::job_pool().waitForDone();
        deliver_asks();
    }

    std::atomic<int> handed_back_ = 0;
    std::function<void()> real_action_;
};

TEST_F(MemoryHandBackTest, ABurstOfJobsIsHandedBackOnceAfterTheLastEnds)
{
    QWidget window;
    window.show();
    QSemaphore release;
    std::atomic<int> started = 0;
    std::vector<QFuture<void>> jobs;
    jobs.reserve(12);
    for (int i = 0; i < 12; ++i)
        jobs.push_back(run_job(
            window,
            [&release, &started] {
                ++started;
                release.acquire();
            },
            [](QWidget&) {}));
    ASSERT_EVENTUALLY(started > 0);
    // Asked for (a window closed) while a job runs: the quiet while ends without a hand-back.
    hand_back().request();
    deliver_asks();
    hand_back().quiet_while_ended();
    EXPECT_EQ(handed_back_, 0) << "handed back while a job ran";
    release.release(12);
    for (auto& job : jobs)
        job.waitForFinished();
    deliver_asks();
    end_quiet_while();
    end_quiet_while();
    EXPECT_EQ(handed_back_, 1);
    // Nothing asked since: a later quiet while hands nothing back.
    end_quiet_while();
    EXPECT_EQ(handed_back_, 1);
}

TEST_F(MemoryHandBackTest, AViewBeingBuiltHoldsTheHandBackUntilItIsBuilt)
{
    auto building = std::make_unique<MemoryHandBack::ViewBuilding>();
    hand_back().request();
    deliver_asks();
    end_quiet_while();
    EXPECT_EQ(handed_back_, 0);
    building.reset();
    end_quiet_while();
    EXPECT_EQ(handed_back_, 1);
}

TEST_F(MemoryHandBackTest, AnAskDuringAHandBackIsFollowedByOneMore)
{
    QSemaphore release;
    hand_back().replace_action([this, &release] {
        release.acquire();
        ++handed_back_;
    });
    hand_back().request();
    deliver_asks();
    hand_back().quiet_while_ended();
    // Asked again while the first runs: it waits for the first, then for its own quiet while.
    hand_back().request();
    deliver_asks();
    hand_back().quiet_while_ended();
    release.release(2);
    corvel::tasks::job_pool().waitForDone();
    deliver_asks();
    EXPECT_EQ(handed_back_, 1);
    end_quiet_while();
    EXPECT_EQ(handed_back_, 2);
}

TEST_F(MemoryHandBackTest, AClosedWindowAsksForAHandBack)
{
    auto window = std::make_unique<QWidget>();
    give_back_memory_once_gone(*window);
    window.reset();
    deliver_asks();
    end_quiet_while();
    EXPECT_EQ(handed_back_, 1);
}

} // namespace
} // namespace corvel::tasks
