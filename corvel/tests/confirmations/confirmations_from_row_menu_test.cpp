/*
 * Opens the confirmations dialog from a row's menu, flips two switches and checks what ends up in
 * the settings file. The summary and the navigation chips are read first. Each row is then
 * searched for before it is touched, and after the save the test waits for the write job and reads
 * the file back from disk.
 */
#include "confirmations/confirmations_dialog.hpp"
#include "corvel/tests/testing/account_row_menu.hpp"
#include "ui/switch.hpp"

#include <corvel_core/sections/confirmations.hpp>

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace corvel::confirmations {
namespace {

using testing::AccountDialogs;

TEST_F(AccountDialogs, ConfirmationsFromTheMenuListTheFileAndSaveTheSwitchedSet)
{
    choose_from_row_menu(QStringLiteral("Confirmations"));
    auto* dialog = wait_for_dialog<confirmations::ConfirmationsDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("confirmations-summary"))->text(),
              QStringLiteral("3 suppressed"));
    for (const char* chip : {"all", "question", "warning", "notice", "other"})
        EXPECT_NE(dialog->findChild<QWidget*>(QStringLiteral("confirmations-nav-") + chip), nullptr) << chip;
    EXPECT_EQ(dialog->findChild<QWidget*>(QStringLiteral("confirmations-nav-welcome")), nullptr);
    // Rows are built as they come into view: each is sought by its key, as a player would.
    const auto search_for = [&](const QString& key) {
        // keyClicks types into whatever text is there, so without the clear the second key would
        // be appended to the first and match no row.
        auto* search = dialog->findChild<QLineEdit*>(QStringLiteral("confirmations-search"));
        search->clear();
        QTest::keyClicks(search, key);
    };
    search_for(QStringLiteral("CourierUndockMissingCargo"));
    EXPECT_NE(dialog->findChild<QWidget*>(QStringLiteral("confirmation-CourierUndockMissingCargo")), nullptr);
    search_for(QStringLiteral("AskQuitGame"));
    click(*dialog, QStringLiteral("switch-AskQuitGame"));
    search_for(QStringLiteral("Unknown_Key"));
    EXPECT_NE(dialog->findChild<QWidget*>(QStringLiteral("confirmation-Unknown_Key")), nullptr);
    click(*dialog, QStringLiteral("switch-Unknown_Key"));
    click(*dialog, QStringLiteral("confirmations-save"));
    // The save writes in a background job; reading the file before it ends could still give the
    // old set.
    tasks::wait_for_write_jobs();
    // AskQuitGame was switched in and Unknown_Key out while the other two stayed, so the count is
    // three before and after.
    EXPECT_EQ(corvel_core::read_confirmations(path_).value(),
              (std::set<std::string>{"AskLogoffGame", "AskQuitGame", "CourierUndockMissingCargo"}));
    EXPECT_EQ(backups_named("pre-confirmations"), 1u);
}

} // namespace
} // namespace corvel::confirmations
