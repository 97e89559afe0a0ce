// The focus after every click on the settings panel and on the main window it leaves.

#include "corvel/tests/testing/app_state.hpp"
#include "corvel/tests/testing/click_walk.hpp"
#include "corvel/tests/testing/queued_work.hpp"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace corvel {
namespace {

using testing::activate;
using testing::ClickWalk;
using testing::expect_walked;
using testing::key_of;
using testing::MainWindowOnTree;

// The settings panel, each of its controls clicked on the panel opened again, then the main window it left (its
// settings folder reset: the empty state).
TEST(FocusAfterSettingsClicks, SettingsPanelAndTheWindowItLeaves)
{
    const testing::KeptAppState kept;
    MainWindowOnTree fixture;
    activate(fixture.window());
    ClickWalk walk(fixture);
    walk.leave_out({});
    auto* settings = fixture.window().findChild<QWidget*>(QStringLiteral("settings"));
    ASSERT_NE(settings, nullptr);
    const auto open_panel = [&fixture, settings]() -> QWidget* {
        activate(fixture.window());
        QTest::mouseClick(settings, Qt::LeftButton);
        testing::run_queued_work();
        return QApplication::activePopupWidget();
    };
    auto* panel = open_panel();
    ASSERT_NE(panel, nullptr);
    walk.walk(*panel, 0, open_panel, &fixture.window(), key_of(*settings));
    walk.leave_out({QStringLiteral("settings")});
    walk.walk(fixture.window(), 0);
    expect_walked(walk);
}

} // namespace
} // namespace corvel
