#include "main_window/backup_actions.hpp"
#include "main_window/copy_selection.hpp"
#include "support/main_window_tree.hpp"
#include "ui/hover_reveal.hpp"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace corvel {
namespace {

using corvel_core::SettingsKind;
using testing::MainWindowOnTree;

class Keyboard : public ::testing::Test {
protected:
    Keyboard()
    {
        fixture_.window().activateWindow();
        QApplication::setActiveWindow(&fixture_.window());
    }

    // The object names the focus visits, Tab after Tab from `first`, until it comes back there; a path of the
    // settings root is cut to its profile folder and file name.
    std::vector<std::string> tab_cycle(QWidget& first) const
    {
        first.setFocus(Qt::TabFocusReason);
        std::vector<std::string> visited;
        for (int i = 0; i < 200; ++i) {
            auto* focused = QApplication::focusWidget();
            if (focused == nullptr || (i > 0 && focused == &first))
                break;
            auto name = focused->objectName().toStdString();
            // The rows' names are their paths as the system spells them; the cut names read the same everywhere.
            std::ranges::replace(name, '\\', '/');
            auto root = fixture_.tree.root().string() + "/" + MainWindowOnTree::install + "/settings_";
            std::ranges::replace(root, '\\', '/');
            if (const auto at = name.find(root); at != std::string::npos)
                name.replace(at, root.size(), "");
            visited.push_back(name);
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        return visited;
    }
    QWidget* dialog() const { return QApplication::activeModalWidget(); }
    // The window system gives an opened dialog the keyboard; the offscreen one needs telling.
    QWidget* activated_dialog() const
    {
        auto* open = dialog();
        if (open != nullptr) {
            open->activateWindow();
            QApplication::setActiveWindow(open);
        }
        return open;
    }
    QPushButton* button(const char* id) const { return dialog()->findChild<QPushButton*>(QString::fromUtf8(id)); }

    MainWindowOnTree fixture_;
};

// Every control of the window comes in reading order: the title bar's buttons, the server tabs, each row's
// buttons left to right and row after row, the list's switch, then the copy panel.
TEST_F(Keyboard, TabVisitsEveryControlInReadingOrder)
{
    auto& view = fixture_.view();
    main_window::set_source(
        view, main_window::CopySource(fixture_.record(fixture_.file("Default", SettingsKind::User, "101"))));
    view.notify();
    QTest::qWait(20);
    const auto cycle = tab_cycle(*fixture_.window().findChild<QWidget*>(QStringLiteral("settings")));
    const std::vector<std::string> in_order{
        "settings",
        "toggle-theme",
        "refresh",
        "window-minimize",
        "window-maximize",
        "window-close",
        "tab-tranquility",
        "tab-backups",
        "alias-edit-Alt/core_user_200.dat",
        "Alt/core_user_200.dat:source",
        "Alt/core_user_200.dat:target",
        "Alt/core_user_200.dat:menu",
        "Alt/core_char_90000003.dat:source",
        "Alt/core_char_90000003.dat:menu",
        "Default/core_user_100.dat:source",
        "Default/core_user_100.dat:target",
        "Default/core_user_100.dat:menu",
        "Default/core_user_101.dat:menu",
        "Default/core_user_102.dat:target",
        "Default/core_char_90000002.dat:menu",
        "brackets-tranquility",
        "clear-source",
    };
    std::vector<std::size_t> positions;
    for (const auto& name : in_order) {
        const auto found = std::ranges::find(cycle, name);
        ASSERT_NE(found, cycle.end()) << name << " is never reached";
        EXPECT_EQ(std::ranges::count(cycle, name), 1) << name;
        positions.push_back(static_cast<std::size_t>(found - cycle.begin()));
    }
    EXPECT_TRUE(std::ranges::is_sorted(positions)) << ::testing::PrintToString(cycle);
    EXPECT_EQ(std::ranges::find(cycle, "Default/core_user_101.dat:source"), cycle.end()) << "the source's own is off";
}

TEST_F(Keyboard, AControlShownOnHoverShowsWhenTabReachesIt)
{
    QTest::qWait(20);
    auto* pencil = fixture_.window().findChild<QWidget*>(
        QString::fromStdString("alias-edit-" + fixture_.file("Default", SettingsKind::User, "102").string()));
    ASSERT_NE(pencil, nullptr);
    EXPECT_FALSE(ui::revealed(*pencil));
    pencil->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(ui::revealed(*pencil));
    fixture_.window().findChild<QWidget*>(QStringLiteral("settings"))->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(ui::revealed(*pencil));
}

// A confirmation opens with the focus ring on its action button: Enter confirms, Esc cancels, and Tab moves to
// Cancel, which Enter then presses.
TEST_F(Keyboard, ConfirmationsTakeEnterAndEscape)
{
    const auto backup_file = [&] {
        return fixture_.backup("named_user_100_" + std::to_string(MainWindowOnTree::now - 7200) + ".bak");
    };
    const auto target = fixture_.file("Alt", SettingsKind::User, "200");
    const auto target_before = MainWindowOnTree::bytes_of(target);
    const auto open_apply = [&] {
        main_window::confirm_apply_backup(fixture_.view(), backup_file(), fixture_.record(target));
    };
    struct Case {
        const char* name;
        std::vector<int> keys;
        bool applied;
    };
    const Case cases[] = {
        {"Esc", {Qt::Key_Escape}, false},
        {"Tab to Cancel, Enter", {Qt::Key_Tab, Qt::Key_Return}, false},
        {"Enter", {Qt::Key_Return}, true},
    };
    for (const auto& [name, keys, applied] : cases) {
        open_apply();
        ASSERT_NE(activated_dialog(), nullptr) << name;
        auto* confirm = button("dialog-ok");
        EXPECT_EQ(dialog()->focusWidget(), confirm) << name;
        for (const int key : keys)
            QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
        fixture_.finish_jobs();
        EXPECT_EQ(dialog(), nullptr) << name;
        EXPECT_EQ(MainWindowOnTree::bytes_of(target) != target_before, applied) << name;
    }
    EXPECT_EQ(fixture_.toasts().size(), 1u) << "one apply for one Enter";
}

TEST_F(Keyboard, TheFocusedButtonWearsARing)
{
    main_window::confirm_delete_backups(
        fixture_.view(), {fixture_.backup("named_user_100_" + std::to_string(MainWindowOnTree::now - 7200) + ".bak")});
    ASSERT_NE(activated_dialog(), nullptr);
    auto* confirm = button("dialog-ok");
    auto* cancel = button("dialog-cancel");
    ASSERT_TRUE(confirm->hasFocus());
    const auto focused = confirm->grab().toImage();
    cancel->setFocus(Qt::TabFocusReason);
    EXPECT_NE(confirm->grab().toImage(), focused) << "the ring goes with the focus";
    confirm->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(confirm->grab().toImage(), focused);
}

// Every kind of control Tab reaches in the window shows that it has the focus: the kit's buttons through the
// style sheet, the tabs, switches and boxes that paint themselves, and the lists as a whole.
TEST_F(Keyboard, EveryKindOfControlShowsItsFocus)
{
    auto& window = fixture_.window();
    QTest::qWait(20);
    auto* elsewhere = window.findChild<QWidget*>(QStringLiteral("settings"));
    const auto menu = fixture_.file("Default", SettingsKind::User, "101").string() + ":menu";
    const std::vector<std::string> controls{menu, "tab-backups", "brackets-tranquility", "browser-scroll",
                                            "alias-edit-" +
                                                fixture_.file("Default", SettingsKind::User, "102").string()};
    for (const auto& id : controls) {
        auto* control = window.findChild<QWidget*>(QString::fromStdString(id));
        ASSERT_NE(control, nullptr) << id;
        elsewhere->setFocus(Qt::TabFocusReason);
        const auto unfocused = control->grab().toImage();
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus()) << id;
        EXPECT_NE(control->grab().toImage(), unfocused) << id;
    }
}

} // namespace
} // namespace corvel
