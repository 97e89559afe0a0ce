/*
 * Runs the alias and bracket text actions on a window with two profiles and checks the files they
 * write and the toasts they show. The writes end after the action returns, so each check of a file
 * follows settle(). Several requests made without settling in between must leave the result of the
 * last one.
 */
#include "corvel/tests/testing/main_window_on_root.hpp"
#include "corvel/tests/testing/temp_dir.hpp"
#include "corvel/tests/testing/two_profiles_window.hpp"
#include "file_lists/alias_editing.hpp"
#include "file_lists/bracket_text_action.hpp"
#include "i18n/i18n.hpp"
#include "main_view/alias_edit.hpp"
#include "main_view/main_view.hpp"

#include "corvel-core/tests/testing/failing_paths.hpp"
#include "corvel-core/tests/testing/faulty_file_system.hpp"

#include <corvel_core/settings/aliases.hpp>

#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>

namespace corvel {
namespace {

using testing::ShownToast;

using AliasAndBracketTextActions = testing::TwoProfilesWindow;

TEST_F(AliasAndBracketTextActions, AliasSavesAreTrimmedRemovedWhenBlankAndKeepTheirOrder)
{
    // Opens an edit so that the save has one to close. The text to store is passed to the action
    // itself, not read from this empty input.
    view().begin_alias_edit("9", new QLineEdit(&view()), main_view::Subscription{});
    file_lists::save_alias_action(view(), "9", QStringLiteral("  Main pilot  "));
    EXPECT_FALSE(view().alias_edit().has_value()) << "the editor closes at once";
    settle();
    EXPECT_EQ(corvel_core::load_aliases(tree_.data_dir()).at("9"), "Main pilot");
    EXPECT_TRUE(toasts().empty()) << "a saved alias shows no toast";

    // Nothing settles between these ten saves, so a write landing out of order would leave "First"
    // in the file.
    for (int round = 0; round < 5; ++round) {
        file_lists::save_alias_action(view(), "9", QStringLiteral("First"));
        file_lists::save_alias_action(view(), "9", QStringLiteral("Second"));
    }
    settle();
    EXPECT_EQ(corvel_core::load_aliases(tree_.data_dir()).at("9"), "Second") << "the last request wins";

    // Blank once trimmed, so the entry is removed rather than stored as an empty alias.
    file_lists::save_alias_action(view(), "9", QStringLiteral("   "));
    settle();
    EXPECT_FALSE(corvel_core::load_aliases(tree_.data_dir()).contains("9"));
    ASSERT_TRUE(shown().wait_for_scan());

    // Has to exist before the save starts and last until it settles, so that the write of
    // aliases.json is refused.
    const corvel_core::testing::FaultyFileSystem refused(
        {corvel_core::testing::refused_saving(tree_.data_dir() / "aliases.json")});
    file_lists::save_alias_action(view(), "9", QStringLiteral("Blocked"));
    settle();
    ASSERT_TRUE(testing::wait_for_toasts(shown().window(), 1));
    EXPECT_EQ(toasts().back().kind, "error");
    EXPECT_EQ(toasts().back().title, "Failed to update setting");
}

TEST_F(AliasAndBracketTextActions, BracketTextIsWrittenToEveryProfileAndTheLastClickWins)
{
    file_lists::set_bracket_text_action(view(), install(), true);
    settle();
    ASSERT_TRUE(testing::wait_for_toasts(shown().window(), 1));
    EXPECT_EQ(toasts().back(), (ShownToast{"plain", "Setting updated", "Brackets always show enabled"}));
    EXPECT_EQ(testing::read_text(main_prefs_), "audio=1\nbracketsAlwaysShowShipText=1\nwindowed=1");
    EXPECT_EQ(testing::read_text(alt_prefs_), "bracketsAlwaysShowShipText=1");

    // Each round turns the flag off between two requests to turn it on. The file must end at 1,
    // whichever write takes longest.
    for (int round = 0; round < 5; ++round) {
        file_lists::set_bracket_text_action(view(), install(), true);
        file_lists::set_bracket_text_action(view(), install(), false);
        file_lists::set_bracket_text_action(view(), install(), true);
    }
    settle();
    EXPECT_EQ(testing::read_text(alt_prefs_), "bracketsAlwaysShowShipText=1");

    i18n::set_current_locale("zh-CN");
    file_lists::set_bracket_text_action(view(), install(), true);
    settle();
    EXPECT_EQ(toasts().back(), (ShownToast{"plain", "设置已更新", "始终显示标记文字：已开启"}));
    // The locale is shared by the whole process, and the title checked below is the English one.
    i18n::set_current_locale("en");

    // Only this profile's file is replaced by an unwritable one, and that alone is enough for an
    // error toast.
    std::filesystem::remove(alt_prefs_);
    corvel_core::testing::make_unwritable_file(alt_prefs_);
    file_lists::set_bracket_text_action(view(), install(), false);
    settle();
    EXPECT_EQ(toasts().back().kind, "error");
    EXPECT_EQ(toasts().back().title, "Failed to update setting");
}

} // namespace
} // namespace corvel
