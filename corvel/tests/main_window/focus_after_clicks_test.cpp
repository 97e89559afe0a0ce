// The focus after every click on the main window showing its settings files, their rows' menus and the dialogs
// they open.

#include "corvel/tests/testing/click_walk.hpp"

#include <gtest/gtest.h>

namespace corvel {
namespace {

TEST(FocusAfterClicks, MainWindowWithItsFilesAndTheirMenus)
{
    testing::walk_main_window("tab-tranquility", "tab-backups");
}

} // namespace
} // namespace corvel
