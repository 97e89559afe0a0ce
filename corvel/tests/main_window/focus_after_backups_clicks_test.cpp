// The focus after every click on the main window showing its backups, their menus and the dialogs they open (a
// deletion's confirmation confirmed).

#include "corvel/tests/testing/click_walk.hpp"

#include <gtest/gtest.h>

namespace corvel {
namespace {

TEST(FocusAfterBackupsClicks, MainWindowWithItsBackups)
{
    testing::walk_main_window("tab-backups", "tab-tranquility");
}

} // namespace
} // namespace corvel
