#include "backups/backup_actions.hpp"
#include "confirmations/open_confirmations.hpp"
#include "copy/copy_selection.hpp"
#include "corvel/tests/testing/file_prompt_answers.hpp"
#include "corvel/tests/testing/main_window_tree.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/share_settings.hpp"
#include "corvel/tests/testing/shown_content.hpp"
#include "corvel/tests/testing/tab_cycle.hpp"
#include "corvel/tests/testing/url_recorder.hpp"
#include "desktop/clipboard.hpp"
#include "drone_groups/open_drone_groups.hpp"
#include "share/share_export_dialog.hpp"
#include "share/share_import_dialog.hpp"
#include "store/store.hpp"
#include "ui/hover_reveal.hpp"
#include "ui/switch.hpp"
#include "update/update_dialog.hpp"

#include <corvel_core/share/share_build.hpp>
#include <corvel_core/share/share_text.hpp>

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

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
        std::vector<std::string> visited;
        for (const auto* focused : testing::tab_cycle(first)) {
            auto name = focused->objectName().toStdString();
            // The rows' names are their paths as the system spells them; the cut names read the same everywhere.
            std::ranges::replace(name, '\\', '/');
            auto root = fixture_.tree.root().string() + "/" + MainWindowOnTree::install + "/settings_";
            std::ranges::replace(root, '\\', '/');
            if (const auto at = name.find(root); at != std::string::npos)
                name.replace(at, root.size(), "");
            visited.push_back(name);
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
    view.set_source(main_view::FileOrBackup(fixture_.record(fixture_.file("Default", SettingsKind::User, "101"))));
    testing::run_queued_work();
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
    testing::expect_tab_order(cycle, in_order);
    EXPECT_EQ(std::ranges::find(cycle, "Default/core_user_101.dat:source"), cycle.end()) << "the source's own is off";
}

TEST_F(Keyboard, AControlShownOnHoverShowsWhenTabReachesIt)
{
    testing::run_queued_work();
    auto* pencil = fixture_.window().findChild<QWidget*>(
        QString::fromStdString("alias-edit-" + fixture_.file("Default", SettingsKind::User, "102").string()));
    ASSERT_NE(pencil, nullptr);
    // The pointer off the rows, onto the title bar: on a real desktop it may rest over one and reveal it.
    QTest::mouseMove(&fixture_.window(), QPoint(fixture_.window().width() / 2, 8));
    QTRY_VERIFY(!ui::revealed(*pencil));
    pencil->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(ui::revealed(*pencil));
    fixture_.window().findChild<QWidget*>(QStringLiteral("settings"))->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(ui::revealed(*pencil));
}

// Refresh, clicked or pressed, leaves the focus in the content. Its button is disabled while the scan runs: the focus
// must not drift to the window's own buttons, nor, held nowhere, go to Settings when the window is next activated,
// where a stray Space would open the settings.
TEST_F(Keyboard, AfterRefreshTheFocusIsInTheContent)
{
    auto& window = fixture_.window();
    testing::run_queued_work();
    auto* refresh = window.findChild<QWidget*>(QStringLiteral("refresh"));
    auto* list = window.findChild<QWidget*>(QStringLiteral("browser-scroll"));
    auto* row_menu = window.findChild<QWidget*>(
        QString::fromStdString(fixture_.file("Default", SettingsKind::User, "101").string() + ":menu"));
    ASSERT_TRUE(refresh != nullptr && list != nullptr && row_menu != nullptr);
    const auto click = [refresh] { QTest::mouseClick(refresh, Qt::LeftButton); };
    const auto space = [refresh] { QTest::keyClick(refresh, Qt::Key_Space); };
    struct Case {
        const char* name;
        QWidget* focused_before; // none: the focus is held nowhere
        std::function<void()> press;
        QWidget* focused_after;
    };
    const Case cases[] = {
        {"a click, the focus nowhere", nullptr, click, list},
        {"a click, a row's button focused", row_menu, click, row_menu},
        {"a click, Refresh reached by Tab", refresh, click, list},
        {"Space on Refresh", refresh, space, list},
    };
    for (const auto& [name, focused_before, press, focused_after] : cases) {
        SCOPED_TRACE(name);
        if (focused_before != nullptr)
            focused_before->setFocus(Qt::TabFocusReason);
        else if (auto* focused = QApplication::focusWidget())
            focused->clearFocus();
        QSignalSpy refreshed(&fixture_.store(), &store::Store::store_event);
        press();
        // Busy while the scan runs, then pressable again.
        ASSERT_EVENTUALLY_WITHIN(refreshed.count() > 0 && refresh->isEnabled(), 10000);
        // The window system activates the window again after a dialog, another window, a click.
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(&window);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), focused_after->objectName());
    }
}

// A confirmation opens with the focus ring on its action button: Enter confirms, Esc cancels, and Tab moves to
// Cancel, which Enter then presses.
TEST_F(Keyboard, ConfirmationsTakeEnterAndEscape)
{
    const auto backup_file = [&] {
        return fixture_.backup("named_user_100_" + std::to_string(MainWindowOnTree::now - 7200) + ".bak");
    };
    const auto target = fixture_.file("Alt", SettingsKind::User, "200");
    const auto target_before = testing::read_text(target);
    const auto open_apply = [&] {
        backups::confirm_apply_backup(fixture_.view(), backup_file(), fixture_.record(target));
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
        EXPECT_EQ(testing::read_text(target) != target_before, applied) << name;
    }
    EXPECT_EQ(fixture_.toasts().size(), 1u) << "one apply for one Enter";
}

TEST_F(Keyboard, TheFocusedButtonWearsARing)
{
    backups::confirm_delete_backups(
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
    testing::run_queued_work();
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

// The dialogs built on their own keys, as the confirmations' frame does: the primary button has the focus, with its
// ring, when it can be pressed at open; Tab visits the controls in reading order; Enter from a field presses the
// primary button; Esc closes without doing anything.
TEST_F(Keyboard, EveryDialogTakesEnterEscapeAndTabAsTheFrameDoes)
{
    const auto sharer = fixture_.tree.add_file(MainWindowOnTree::install, "Default", SettingsKind::Char, "90000010",
                                               testing::sharer_settings());
    const auto receiver = fixture_.tree.add_file(MainWindowOnTree::install, "Default", SettingsKind::Char, "90000011",
                                                 testing::receiver_settings());
    fixture_.rescan();
    const auto pack_text = corvel_core::encode_share_text(
                               corvel_core::build_settings_share(sharer, SettingsKind::Char,
                                                                 std::vector<std::string>{"windows"}, std::nullopt)
                                   .value())
                               .value();
    auto& view = fixture_.view();
    const auto account = fixture_.record(fixture_.file("Default", SettingsKind::User, "100"));
    const auto click = [](QWidget& dialog, const char* id) {
        auto* control = dialog.findChild<QWidget*>(QString::fromUtf8(id));
        ASSERT_NE(control, nullptr) << id;
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(4, 4));
        testing::run_queued_work();
    };
    testing::UrlRecorder browser;
    struct Case {
        const char* name;
        std::function<void()> open;
        const char* primary;
        // Makes the primary button pressable, when it is not at open.
        std::function<void(QWidget& dialog)> ready;
        // A control that is no button, to press Enter in.
        const char* field;
        // What Tab visits, in this order (a part of the whole cycle).
        std::vector<std::string> tab_order;
        // Answers what pressing the primary button started.
        std::function<void()> after_enter;
    };
    const Case cases[] = {
        {"share export",
         [&] { share::open_share_export_dialog(view, fixture_.record(sharer)); },
         "share-save",
         nullptr,
         "share-note",
         {"share-check-windows", "share-note", "share-cancel", "share-copy", "share-save"},
         [] { EXPECT_TRUE(testing::cancel_file_prompt()); }},
        {"share import",
         [&] { share::open_share_import_dialog(view, fixture_.record(receiver)); },
         "share-import-confirm",
         [&](QWidget& dialog) {
             desktop::put_on_clipboard(QString::fromStdString(pack_text));
             click(dialog, "share-paste");
             fixture_.finish_jobs();
         },
         "share-check-windows",
         {"share-open-file", "share-paste", "share-import-cancel"},
         [&] { fixture_.finish_jobs(); }},
        {"drone groups",
         [&] { drone_groups::open_drone_groups(view, account); },
         "drone-groups-next",
         nullptr,
         "",
         {"drone-groups-cancel", "drone-groups-next"},
         nullptr},
        {"confirmations",
         [&] { confirmations::open_confirmations(view, account); },
         "confirmations-save",
         [&](QWidget& dialog) {
             auto switches = dialog.findChildren<ui::Switch*>();
             ASSERT_FALSE(switches.empty());
             QTest::mouseClick(switches.front(), Qt::LeftButton);
             testing::run_queued_work();
         },
         // Enter in the search box only filters; it presses nothing.
         "",
         // From the footer on round to the list (whose switches are too many to go through); "all off" is
         // disabled with none on.
         {"confirmations-cancel", "confirmations-search", "confirmations-suppressed-only", "confirmations-all-on",
          "confirmations-body"},
         [&] { fixture_.finish_jobs(); }},
        {"update",
         [&] {
             corvel_core::UpdateInfo info;
             info.release = {"0.8.1", "0.8.2", "https://example.invalid/r/0.8.2", "Fixes"};
             update::open_update_dialog(fixture_.window(), info);
         },
         "update-download",
         nullptr,
         "",
         {"update-later", "update-download"},
         nullptr},
    };
    // Opens the case's dialog and waits for its content (some read their file first).
    const auto open = [&](const Case& c) -> QWidget* {
        c.open();
        const auto first = QString::fromStdString(c.tab_order.front());
        (void)QTest::qWaitFor(
            [&] {
                return dialog() != nullptr && testing::shows_content(*dialog()) &&
                       dialog()->findChild<QWidget*>(first) != nullptr;
            },
            10000);
        testing::run_queued_work();
        return activated_dialog();
    };
    for (const auto& c : cases) {
        QPointer<QWidget> opened = open(c);
        ASSERT_NE(opened, nullptr) << c.name;
        auto* primary = button(c.primary);
        ASSERT_NE(primary, nullptr) << c.name;
        if (primary->isEnabled()) {
            EXPECT_EQ(opened->focusWidget(), primary) << c.name << ": the ring is on what Enter presses";
        }

        const auto cycle = tab_cycle(*opened->findChild<QWidget*>(QString::fromStdString(c.tab_order.front())));
        {
            SCOPED_TRACE(c.name);
            testing::expect_tab_order(cycle, c.tab_order);
        }

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        testing::run_queued_work();
        EXPECT_TRUE(opened.isNull() || !opened->isVisible()) << c.name << ": Esc closes";

        QPointer<QWidget> again = open(c);
        ASSERT_NE(again, nullptr) << c.name;
        if (c.ready)
            c.ready(*again);
        primary = button(c.primary);
        ASSERT_TRUE(primary->isEnabled()) << c.name;
        auto* field = *c.field != '\0' ? again->findChild<QWidget*>(QString::fromUtf8(c.field)) : primary;
        ASSERT_NE(field, nullptr) << c.name;
        field->setFocus(Qt::TabFocusReason);
        QSignalSpy pressed(primary, &QPushButton::clicked);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(pressed.count(), 1) << c.name << ": Enter in " << c.field;
        if (c.after_enter)
            c.after_enter();
        testing::run_queued_work();
        if (again && again->isVisible())
            again->close();
        testing::run_queued_work();
    }
    EXPECT_EQ(browser.opened().size(), 1u) << "the update's Enter opened its page once";
}

} // namespace
} // namespace corvel
