/*
 * Puts one account file on disk, opens the main window over it, and lets a test drive the
 * account's dialogs the way a user does. SetUp writes the file and waits for the scan, the row
 * menu is then built from that scan, and triggering one of its items leads to a modal dialog that
 * the test waits for and clicks in. What was saved is judged by the file itself and by the backups
 * folder beside it.
 */
#pragma once

#include "corvel/tests/testing/main_window_fixture.hpp"
#include "corvel/tests/testing/shown_content.hpp"
#include "file_lists/row_menus.hpp"
#include "tasks/background_job.hpp"

#include <corvel_core/sections/drone_groups.hpp>

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace corvel::testing {

// An account file with drone groups and suppressed dialogs.
inline corvel_core::Json account_settings()
{
    using corvel_core::Json;
    const auto group = [](std::string_view label, Json drones) {
        return corvel_core::build_group_entry({100, std::move(drones), std::string(label), "bytes:1"});
    };
    // Pairs an answer with a fixed first element, keeping the answer's JSON type: entry(6) gives
    // {"tuple": ["long:5", 6]}, while entry(false) holds a boolean.
    const auto entry = [](Json answer) { return Json{{"tuple", Json::array({"long:5", std::move(answer)})}}; };
    return Json{
        {"bytes:ui",
         Json{{"bytes:droneBlah2",
               Json{{"tuple", Json::array({"long:5", Json{{"utf8:Hobgoblin", group("Hobgoblin", Json::array({1, 2}))},
                                                          {"utf8:Garde", group("Garde", Json::array())}}})}}}}},
        {"bytes:suppress", Json{{"bytes:suppress.AskLogoffGame", entry(6)},
                                {"bytes:suppress.CourierUndockMissingCargo", entry(6)},
                                {"bytes:suppress.Unknown_Key", entry(1)},
                                {"bytes:suppress.AskQuitGame", entry(false)}}}};
}

// An account's dialogs, opened from the real row menu of that scanned account file, edited and saved into the file.
class AccountDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = f.tree.add_file(TRANQUILITY, "Default", corvel_core::SettingsKind::User, "1001", account_settings());
        f.open_window();
        // A scan may be there while another load is still running, so both conditions must hold
        // before a test reads rows.
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.store->scan() != nullptr && !f.store->loading(); }, 10000));
    }

    // Runs before the fixture's members are destroyed, so write jobs end while the window and the
    // file tree still exist.
    void TearDown() override { tasks::wait_for_write_jobs(); }

    // Opens the account row's menu and clicks the item `label`.
    void choose_from_row_menu(const QString& label)
    {
        const auto scan = f.store->scan();
        const corvel_core::SettingsFile* file = nullptr;
        // The loops bind by reference because the address of the match is kept after they end; a
        // copy would leave it dangling.
        for (const auto& server : scan->servers)
            for (const auto& profile : server.profiles)
                for (const auto& account : profile.users)
                    if (account.id == "1001")
                        file = &account;
        ASSERT_NE(file, nullptr);
        QMenu menu;
        file_lists::file_row_menu(menu, {*file, &f.view(), scan});
        QAction* item = nullptr;
        // Compares the whole text, and only of the menu's own items, not those inside submenus.
        for (auto* action : menu.actions())
            if (action->text() == label)
                item = action;
        // A failed assertion leaves only this method, so the calling test runs on unless it checks
        // for fatal failures.
        ASSERT_NE(item, nullptr) << label.toStdString();
        item->trigger();
    }

    // The dialog of `Dialog` over the window once it shows its content (its file read).
    template <class Dialog> Dialog* wait_for_dialog()
    {
        Dialog* dialog = nullptr;
        // Each poll looks the dialog up again. After a timeout the result may be null, or a dialog
        // still without its content.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
                return dialog != nullptr && shows_content(*dialog);
            },
            10000));
        return dialog;
    }

    static void click(QWidget& dialog, const QString& name)
    {
        auto* widget = dialog.findChild<QWidget*>(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, 4));
    }

    std::size_t backups_named(std::string_view reason) const
    {
        std::size_t count = 0;
        // Matches by prefix, and throws when the backups folder does not exist.
        for (const auto& entry : std::filesystem::directory_iterator(path_.parent_path() / "backups"))
            count += entry.path().filename().string().starts_with(reason) ? 1 : 0;
        return count;
    }

    MainWindowFixture f;
    std::filesystem::path path_;
};

} // namespace corvel::testing
