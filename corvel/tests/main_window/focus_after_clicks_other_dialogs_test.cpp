// The focus after every click on the main window, its rows' menus and the half of the dialogs they open that
// focus_after_clicks_test leaves.

#include "corvel/tests/testing/click_walk.hpp"

#include <gtest/gtest.h>

namespace corvel {
namespace {

TEST(FocusAfterClicksOtherDialogs, MainWindowAndTheOtherHalfOfItsDialogs)
{
    testing::walk_main_window(1, 2);
}

} // namespace
} // namespace corvel
