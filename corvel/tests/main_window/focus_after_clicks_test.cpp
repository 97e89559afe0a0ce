// The focus after every click on the main window, its rows' menus and the dialogs they open.

#include "corvel/tests/testing/app_state.hpp"
#include "corvel/tests/testing/click_walk.hpp"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace corvel {
namespace {

using testing::activate;
using testing::ClickWalk;
using testing::expect_walked;
using testing::MainWindowOnTree;

// The main window, its rows' menus and every dialog they open, in the states its clicks lead to (a source and
// targets chosen, a filter on, the backups shown).
TEST(FocusAfterClicks, MainWindowAndItsDialogs)
{
    const testing::KeptAppState kept;
    MainWindowOnTree fixture;
    activate(fixture.window());
    ClickWalk walk(fixture);
    walk.walk(fixture.window(), 0);
    expect_walked(walk);
}

} // namespace
} // namespace corvel
