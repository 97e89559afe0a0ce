// The focus after every click on the main window, its rows' menus and half the dialogs they open (the other half
// in focus_after_clicks_other_dialogs_test, so that each program ends within Wine's time limit).

#include "corvel/tests/testing/click_walk.hpp"

#include <gtest/gtest.h>

namespace corvel {
namespace {

TEST(FocusAfterClicks, MainWindowAndHalfItsDialogs)
{
    testing::walk_main_window(0, 2);
}

} // namespace
} // namespace corvel
