// A staged build: its parts in order after the window's first paint, or once its bound is over when the system
// paints nothing (a covered window, Wine's hidden desktop), and never before a held build is released.

#include "tasks/staged_build.hpp"

#include "corvel/tests/testing/eventually.hpp"
#include "corvel/tests/testing/qt_application.hpp"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace corvel::tasks {
namespace {

using namespace std::chrono_literals;

// Three parts that note their turn.
struct Noted {
    std::vector<std::string> order;
    std::vector<StagedBuild::Part> parts()
    {
        return {[this] { order.emplace_back("first"); }, [this] { order.emplace_back("second"); },
                [this] { order.emplace_back("third"); }};
    }
};

TEST(StagedBuild, BuildsItsPartsInOrderAfterTheFirstPaint)
{
    (void)testing::qt_application();
    QWidget window;
    Noted noted;
    auto* build = new StagedBuild(window, noted.parts(), 1h);
    bool built = false;
    QObject::connect(build, &StagedBuild::built, [&] { built = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(noted.order.empty()) << "built before the window was shown";
    window.show();
    ASSERT_EVENTUALLY(built);
    EXPECT_EQ(noted.order, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_TRUE(build->finished());
}

TEST(StagedBuild, AWindowTheSystemNeverPaintsIsBuiltOnceTheBoundIsOver)
{
    (void)testing::qt_application();
    QWidget never_shown;
    Noted noted;
    auto* build = new StagedBuild(never_shown, noted.parts(), 0ms);
    ASSERT_EVENTUALLY(build->finished());
    EXPECT_EQ(noted.order, (std::vector<std::string>{"first", "second", "third"}));
}

TEST(StagedBuild, AHeldBuildWaitsForItsReleasePastTheBoundAndThePaint)
{
    (void)testing::qt_application();
    QWidget window;
    Noted noted;
    auto* build = new StagedBuild(window, noted.parts(), 0ms);
    build->hold();
    window.show();
    // The bound's timer and the paint both come within these turns.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(noted.order.empty());
    build->release();
    ASSERT_EVENTUALLY(build->finished());
    EXPECT_EQ(noted.order, (std::vector<std::string>{"first", "second", "third"}));
}

} // namespace
} // namespace corvel::tasks
