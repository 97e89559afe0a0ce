/*
 * Checks the menus of settings file rows and backup rows against a main window running on a tree
 * of files. Most tests fill a QMenu from a state made of a record, the view and a scan, then
 * compare its flattened entries or trigger an action and look at the dialog, signal or file that
 * results. Two tests click the row's button in the window itself. Files changed on disk have to be
 * rescanned before a menu is built from them, and the jobs started by a dialog finished before
 * their results are read.
 */
#include "backups/backup_row_menu.hpp"
#include "corvel/tests/testing/eventually.hpp"
#include "corvel/tests/testing/fresh_screen.hpp"
#include "corvel/tests/testing/main_window_tree.hpp"
#include "file_lists/row_menus.hpp"
#include "i18n/i18n.hpp"
#include "main_view/main_view.hpp"
#include "main_view/row_menu_hooks.hpp"

#include <corvel_core/settings/aliases.hpp>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

namespace corvel::main_view {
namespace {

using corvel_core::SettingsKind;
using testing::MainWindowOnTree;

// One entry of a menu: "label [icon] (disabled)", "---" for a separator, submenus indented below their entry.
std::vector<std::string> entries_of(const QMenu& menu, const std::string& indent = "")
{
    // Icons are compared through the icon-path property of the action, because a QIcon does not
    // tell which file it came from. An action without that property gets no brackets. Each submenu
    // level adds two spaces to the indent.
    std::vector<std::string> entries;
    for (const auto* action : menu.actions()) {
        if (action->isSeparator()) {
            entries.push_back(indent + "---");
            continue;
        }
        auto entry = indent + action->text().toStdString();
        if (const auto icon = action->property("icon-path").toString(); !icon.isEmpty())
            entry += " [" + icon.toStdString() + "]";
        if (!action->isEnabled())
            entry += " (disabled)";
        entries.push_back(entry);
        if (action->menu() != nullptr)
            for (auto& inner : entries_of(*action->menu(), indent + "  "))
                entries.push_back(std::move(inner));
    }
    return entries;
}

// Searches depth first, so an entry is found before those of its own submenu, and the first match
// wins. The label must equal the raw action text, with "&&" where the menu shows one ampersand.
// The result is null when nothing matches.
QAction* action_labelled(const QMenu& menu, const QString& label)
{
    for (auto* action : menu.actions()) {
        if (action->text() == label)
            return action;
        if (action->menu() != nullptr)
            if (auto* inner = action_labelled(*action->menu(), label))
                return inner;
    }
    return nullptr;
}

class RowMenus : public ::testing::Test {
protected:
    // The locale is shared by the whole process and one test switches it to zh-CN. The labels
    // expected here are English, so a locale left behind would break whichever test runs next.
    void TearDown() override { i18n::set_current_locale("en"); }

    // The record and the scan are taken at the time of the call, so call this after a rescan, not
    // before, when the tree has changed.
    file_lists::FileRowMenuState file_state(const std::filesystem::path& path) const
    {
        return {fixture_.record(path), &fixture_.view(), fixture_.scan()};
    }
    // Rebuilds the file name the tree uses, name_kind_100_time.bak, with the id fixed at 100. The
    // age is in seconds before the fixture's now, so 7200 gives the backup labelled "2h ago".
    corvel_core::BackupEntry backup(const std::string& name, const char* kind, std::int64_t age) const
    {
        return fixture_.backup(name + "_" + kind + "_100_" + std::to_string(MainWindowOnTree::now - age) + ".bak");
    }

    MainWindowOnTree fixture_;
};

TEST_F(RowMenus, FileRowsOfEachKind)
{
    // These entries are expected in the character's menu as well as the accounts' menus, always
    // between the editor items and the restore part.
    const std::vector<std::string> account_tail{
        "---", "Share settings... [icons/share-2.svg]", "Import shared settings... [icons/upload.svg]",
        "---", "Create backup [icons/save.svg]",
    };
    struct Case {
        const char* name;
        std::filesystem::path file;
        std::vector<std::string> head;
        std::vector<std::string> restore;
    };
    const Case cases[] = {
        {"account with backups",
         fixture_.file("Default", SettingsKind::User, "100"),
         {"Probe formations [icons/radar.svg]", "Drone groups [icons/drone.svg]", "Confirmations [icons/bell-off.svg]"},
         // Newest first; the character backup with the same id is not this account's.
         {"Restore from backup [icons/rotate-ccw.svg]", "  pre-selective-copy  \u00b7  1h ago",
          "  named  \u00b7  2h ago"}},
        {"account without backups",
         fixture_.file("Alt", SettingsKind::User, "200"),
         {"Probe formations [icons/radar.svg]", "Drone groups [icons/drone.svg]", "Confirmations [icons/bell-off.svg]"},
         {"No backups available [icons/rotate-ccw.svg] (disabled)"}},
        {"character without backups",
         fixture_.file("Default", SettingsKind::Char, "90000001"),
         {"Window layout [icons/panels-top-left.svg]"},
         {"No backups available [icons/rotate-ccw.svg] (disabled)"}},
    };
    // Each case gets its own menu, since file_row_menu adds to the menu it is given and entries of
    // an earlier case would otherwise stay in it.
    for (const auto& [name, file, head, restore] : cases) {
        QMenu menu;
        file_lists::file_row_menu(menu, file_state(file));
        auto expected = head;
        expected.insert(expected.end(), account_tail.begin(), account_tail.end());
        expected.insert(expected.end(), restore.begin(), restore.end());
        EXPECT_EQ(entries_of(menu), expected) << name;
    }
}

TEST_F(RowMenus, ACharacterBackupIsListedOnlyUnderItsCharacter)
{
    // A character file with the id 100 owns the character backup of the tree, not the account's.
    fixture_.tree.add_file(MainWindowOnTree::install, "Default", SettingsKind::Char, "100",
                           MainWindowOnTree::settings_of("100"));
    // The added character file becomes part of the scan only now; its record is asked for right
    // after.
    fixture_.rescan();
    QMenu menu;
    file_lists::file_row_menu(menu, file_state(fixture_.file("Default", SettingsKind::Char, "100")));
    const auto entries = entries_of(menu);
    // The last two entries are the restore heading and a single backup. If the account's backups
    // were matched by id alone, "named" would be listed too and the heading would no longer be
    // second from the end.
    EXPECT_EQ(std::vector<std::string>(entries.end() - 2, entries.end()),
              (std::vector<std::string>{"Restore from backup [icons/rotate-ccw.svg]",
                                        "  pre-selective-copy  \u00b7  1h ago"}));
}

TEST_F(RowMenus, ARestoreItemOpensTheConfirmationForItsOwnFileAndBackup)
{
    QMenu menu;
    file_lists::file_row_menu(menu, file_state(fixture_.file("Default", SettingsKind::User, "100")));
    auto* item = action_labelled(menu, QString::fromUtf8("named  \u00b7  2h ago"));
    ASSERT_NE(item, nullptr);
    fixture_.rescan(); // the list may change after the menu opened: the item keeps its copies
    item->trigger();
    // The dialog is already the active modal widget when trigger returns, which shows that the
    // item opens it without blocking until it is answered.
    auto* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("dialog-text"))->text(),
              "Restore \"named\" to 100? This will overwrite current settings.");
}

// On a 1280 x 720 screen, the window maximised: a backup whose name is longer than the room beside the row's menu
// opens "Restore from backup" beside the menu, never over it, its item elided with its whole name as the tooltip.
TEST(RowMenusOnAScreen, ALongBackupNamesRestoreSubmenuOpensBesideTheRowsMenu)
{
    // An ASSERT inside this lambda returns from the lambda only, so nothing that depends on its
    // success may follow the call.
    testing::on_fresh_screen(1280, 720, "1", [] {
        MainWindowOnTree fixture;
        const std::string name = "Before the fleet moved its jump freighters and every alt to the new staging system "
                                 "in the south, with the overview packs of the whole corporation";
        // Two days are 2 * 86400 seconds, which the item must show as "2d ago" at the end of its
        // label.
        fixture.add_backup("Default", name, SettingsKind::User, "100", MainWindowOnTree::now - 2 * 86400);
        fixture.rescan();
        auto& window = fixture.window();
        window.showMaximized();
        // The window system may apply the maximised size later, so the test waits for it. A click
        // before that would measure the menu against the wrong layout.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() == QSize(1280, 720); }));
        QCoreApplication::processEvents();
        // The row's menu button is found by its object name, the file's path followed by ":menu".
        auto* button = window.findChild<QWidget*>(
            QString::fromStdString(fixture.file("Default", SettingsKind::User, "100").string() + ":menu"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QMenu* menu = nullptr;
        // The lambda stores the popup while it waits, so menu is set once the wait succeeds. A
        // popup that is not a QMenu casts to null and keeps the wait going.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
        auto* restore = action_labelled(*menu, QStringLiteral("Restore from backup"));
        ASSERT_TRUE(restore != nullptr && restore->menu() != nullptr);
        // The submenu is opened by keyboard: with the entry active, the Right key unfolds it, so
        // no pointer position or hover delay is involved.
        menu->setActiveAction(restore);
        QTest::keyClick(menu, Qt::Key_Right);
        auto* submenu = restore->menu();
        ASSERT_TRUE(QTest::qWaitFor([&] { return submenu->isVisible(); }));
        // Qt lets a submenu overlap its parent's edge by a pixel; never more of its items.
        const QRect entry(menu->mapToGlobal(menu->actionGeometry(restore).topLeft()),
                          menu->actionGeometry(restore).size());
        // The intersection's width is how far the submenu covers the entry it belongs to;
        // rectangles that do not meet give an empty one.
        EXPECT_LE(submenu->geometry().intersected(entry).width(), 1)
            << "the entry spans " << entry.left() << ".." << entry.right() << ", the submenu "
            << submenu->geometry().left() << ".." << submenu->geometry().right();
        EXPECT_TRUE(window.screen()->availableGeometry().contains(submenu->geometry()));
        QAction* item = nullptr;
        // The item is looked up by the end of its tooltip, because the end of the name is what
        // eliding may remove from its text.
        for (auto* action : submenu->actions())
            if (action->toolTip().contains(QStringLiteral("whole corporation")))
                item = action;
        ASSERT_NE(item, nullptr) << "the whole name is the long item's tooltip";
        // U+2026 is the ellipsis. Together with the next check it shows that the name is shortened
        // and the age after it stays readable.
        EXPECT_TRUE(item->text().contains(QChar(0x2026)));
        EXPECT_TRUE(item->text().endsWith(QStringLiteral("2d ago"))) << item->text().toStdString();
        menu->close();
    });
}

TEST_F(RowMenus, ItemsOfOtherPartsReachTheirHooksWithTheRowsRecord)
{
    std::vector<std::string> reached;
    auto& hooks = row_menu_hooks();
    // Makes one handler for the four signals that pass the view and the row's record. It copies
    // the label pointer, which outlives the handler as a string literal, but refers to reached,
    // which therefore has to outlive the connections.
    const auto record = [&](const char* what) {
        return [&reached, what](MainView&, const corvel_core::SettingsFile& file) {
            reached.push_back(std::string(what) + " " + file.path);
        };
    };
    // The hooks object is reached through a global function and is not owned by this test, so the
    // connections are kept here to be undone at the end.
    const std::vector<QMetaObject::Connection> connections{
        QObject::connect(&hooks, &RowMenuHooks::formations_requested,
                         [&](const std::string& path, const std::string& name) {
                             reached.push_back("formations " + path + " " + name);
                         }),
        QObject::connect(&hooks, &RowMenuHooks::window_layout_requested,
                         [&](const std::string& path, const std::string& name) {
                             reached.push_back("layout " + path + " " + name);
                         }),
        QObject::connect(&hooks, &RowMenuHooks::drone_groups_requested, record("drones")),
        QObject::connect(&hooks, &RowMenuHooks::confirmations_requested, record("confirmations")),
        QObject::connect(&hooks, &RowMenuHooks::share_export_requested, record("share")),
        QObject::connect(&hooks, &RowMenuHooks::share_import_requested, record("import")),
    };
    const auto account = fixture_.file("Default", SettingsKind::User, "100").string();
    const auto character = fixture_.file("Default", SettingsKind::Char, "90000001").string();
    QMenu account_menu;
    file_lists::file_row_menu(account_menu, file_state(account));
    QMenu character_menu;
    file_lists::file_row_menu(character_menu, file_state(character));
    for (const auto* label :
         {"Probe formations", "Drone groups", "Confirmations", "Share settings...", "Import shared settings..."})
        action_labelled(account_menu, QString::fromUtf8(label))->trigger();
    action_labelled(character_menu, QStringLiteral("Window layout"))->trigger();
    // The order is that of the triggers above. The editor hooks receive path and name as strings,
    // where the name of a file without alias is its id, 100 or 90000001.
    EXPECT_EQ(reached, (std::vector<std::string>{"formations " + account + " 100", "drones " + account,
                                                 "confirmations " + account, "share " + account, "import " + account,
                                                 "layout " + character + " 90000001"}));

    // The share items opened their dialogs at once.
    while (auto* open = QApplication::activeModalWidget())
        delete open;

    // Once the view is gone, only the editor items, which need no view, still act.
    reached.clear();
    QMenu orphan;
    auto state = file_state(account);
    state.view = nullptr;
    file_lists::file_row_menu(orphan, state);
    // Only top-level actions are triggered; the items inside the restore submenu are not among
    // them. A share or drone item that still acted without a view would add to reached or leave a
    // dialog open.
    for (auto* action : orphan.actions())
        action->trigger();
    EXPECT_EQ(reached, (std::vector<std::string>{"formations " + account + " 100"}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The handlers refer to local variables of this test. Left connected, they would write to a
    // dead vector the next time a signal is emitted.
    for (const auto& connection : connections)
        QObject::disconnect(connection);
}

TEST_F(RowMenus, BackupRows)
{
    // Every account file in scan order (profiles by name, then each profile's files), the owner's own among them.
    const std::vector<std::string> apply_to{"Apply to... [icons/arrow-down-to-line.svg]",
                                            "  200  \u00b7  Tranquility / Alt", "  100  \u00b7  Tranquility / Default",
                                            "  101  \u00b7  Tranquility / Default",
                                            "  102  \u00b7  Tranquility / Default"};
    const auto account_backup = backup("named", "user", 7200);
    struct Case {
        const char* name;
        corvel_core::BackupEntry backup;
        bool is_source;
        std::vector<std::string> expected;
    };
    // The two expected menus of an account backup differ in their first entry alone: the backup
    // that is already the source has "Use as source" disabled, and its other entries stay the
    // same.
    std::vector<std::string> as_source{"Use as source [icons/arrow-up-from-line.svg] (disabled)"};
    as_source.insert(as_source.end(), apply_to.begin(), apply_to.end());
    as_source.insert(as_source.end(), {"---", "Delete [icons/trash.svg]"});
    std::vector<std::string> not_source = as_source;
    not_source[0] = "Use as source [icons/arrow-up-from-line.svg]";
    // The kind of the backup picks the targets: an account backup offers user files only and a
    // character backup character files only. Its id does not narrow them, so the character backup
    // of 100 is offered to 90000001 and the others.
    const Case cases[] = {
        {"account backup, not the source", account_backup, false, not_source},
        {"account backup, the source", account_backup, true, as_source},
        {"character backup",
         backup("pre-selective-copy", "char", 3600),
         false,
         {"Use as source [icons/arrow-up-from-line.svg]", "Apply to... [icons/arrow-down-to-line.svg]",
          "  90000003  \u00b7  Tranquility / Alt", "  90000001  \u00b7  Tranquility / Default",
          "  90000002  \u00b7  Tranquility / Default", "---", "Delete [icons/trash.svg]"}},
    };
    for (const auto& [name, entry, is_source, expected] : cases) {
        QMenu menu;
        backups::backup_row_menu(menu, {entry, &fixture_.view(), fixture_.scan(), is_source});
        EXPECT_EQ(entries_of(menu), expected) << name;
    }
}

// One account has a file in every profile, all under its one alias: each "Apply to..." entry names its own file,
// and the confirmation says on a line of its own which one it overwrites.
TEST_F(RowMenus, ApplyToNamesEachFileOfOneIdApart)
{
    // The write is later recognised by a change in this file's text, so the contents it starts
    // with must differ from those of the backup.
    const auto in_alt = fixture_.tree.add_file(MainWindowOnTree::install, "Alt", SettingsKind::User, "100",
                                               MainWindowOnTree::settings_of("300"));
    const auto in_default = fixture_.file("Default", SettingsKind::User, "100");
    // The alias is saved under the id, not under a path, so both files of account 100 take it. The
    // rescan below makes the new file and the alias visible to the menu.
    ASSERT_TRUE(corvel_core::save_alias(fixture_.store().paths(), "100", std::string("Main & Co")));
    fixture_.rescan();
    const auto default_before = testing::read_text(in_default);
    const auto alt_before = testing::read_text(in_alt);

    QMenu menu;
    backups::backup_row_menu(menu, {backup("named", "user", 7200), &fixture_.view(), fixture_.scan(), false});
    const auto entries = entries_of(menu);
    // Entries 0 and 1 are "Use as source" and "Apply to...", so the targets start at index 2. With
    // an alias the id follows in brackets, and the ampersand is doubled because a menu reads a
    // single one as a shortcut mark.
    EXPECT_EQ(std::vector<std::string>(entries.begin() + 2, entries.begin() + 4),
              (std::vector<std::string>{"  Main && Co (100)  \u00b7  Tranquility / Alt",
                                        "  200  \u00b7  Tranquility / Alt"}));
    EXPECT_EQ(entries[4], "  Main && Co (100)  \u00b7  Tranquility / Default");

    action_labelled(menu, QString::fromUtf8("Main && Co (100)  \u00b7  Tranquility / Alt"))->trigger();
    auto* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    // The dialog shows the alias with its single ampersand; the doubling belongs to the menu label
    // alone.
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("dialog-text"))->text(),
              "Apply \"named\" to Main & Co? This will overwrite current settings.");
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("dialog-detail"))->text(),
              "ID 100 \u00b7 Server Tranquility \u00b7 Profile Alt");
    // Confirming starts the overwrite as a job, so the jobs are finished before either file is
    // read again.
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("dialog-ok")), Qt::LeftButton);
    fixture_.finish_jobs();
    EXPECT_NE(testing::read_text(in_alt), alt_before) << "the file chosen is written";
    EXPECT_EQ(testing::read_text(in_default), default_before) << "its namesake in the other profile is not";
}

// A root of 45 more accounts: "Apply to..." stays one column of rows, scrolled by the keyboard to its last file,
// instead of a wall of columns.
TEST_F(RowMenus, ApplyToManyFilesIsOneColumnThatScrolls)
{
    // Even numbers go to Default and odd ones to Alt: 23 and 22 files, with ids from 5000 to 5044.
    for (int i = 0; i < 45; ++i)
        fixture_.tree.add_file(MainWindowOnTree::install, i % 2 == 0 ? "Default" : "Alt", SettingsKind::User,
                               std::to_string(5000 + i), MainWindowOnTree::settings_of("300"));
    fixture_.rescan();
    QMenu menu;
    backups::backup_row_menu(menu, {backup("named", "user", 7200), &fixture_.view(), fixture_.scan(), false});
    auto* apply = action_labelled(menu, QStringLiteral("Apply to..."))->menu();
    ASSERT_NE(apply, nullptr);
    ASSERT_GE(apply->actions().size(), 45);
    apply->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(apply));
    // A menu that wraps into columns gives its actions different x positions, so one distinct x
    // among the visible actions means one column.
    std::set<int> columns;
    int shown = 0;
    for (auto* action : apply->actions())
        if (action->isVisible()) {
            columns.insert(apply->actionGeometry(action).x());
            ++shown;
        }
    EXPECT_EQ(columns.size(), 1u);
    EXPECT_LT(shown, apply->actions().size()) << "the rest is scrolled to";
    EXPECT_LE(apply->height(), apply->screen()->availableGeometry().height());
    // Down activates the first entry and Up wraps round from there to the last, which must then be
    // scrolled into view.
    QTest::keyClick(apply, Qt::Key_Down);
    QTest::keyClick(apply, Qt::Key_Up);
    ASSERT_NE(apply->activeAction(), nullptr);
    EXPECT_EQ(apply->activeAction(), apply->actions().back());
    EXPECT_TRUE(apply->activeAction()->isVisible());
    apply->close();
}

TEST_F(RowMenus, ABackupMenuWithoutFilesOfItsKindHasNoApplyEntry)
{
    // These are the three character files of the tree. The account files stay, so the missing
    // "Apply to..." shows that targets are counted by the backup's kind and not by whether there
    // are files at all.
    for (const auto* id : {"90000001", "90000002"})
        std::filesystem::remove(fixture_.file("Default", SettingsKind::Char, id));
    std::filesystem::remove(fixture_.file("Alt", SettingsKind::Char, "90000003"));
    fixture_.rescan();
    QMenu menu;
    backups::backup_row_menu(menu,
                             {backup("pre-selective-copy", "char", 3600), &fixture_.view(), fixture_.scan(), false});
    EXPECT_EQ(entries_of(menu), (std::vector<std::string>{"Use as source [icons/arrow-up-from-line.svg]", "---",
                                                          "Delete [icons/trash.svg]"}));
}

TEST_F(RowMenus, NamesWithAnAmpersandAreShownWhole)
{
    // The name goes into the backup's file name unescaped, as in "Tom & Jerry_user_101_" plus the
    // time; escaping happens only when the label is made. The fixture's now is the backup's time,
    // hence "just now".
    ASSERT_TRUE(corvel_core::create_backup(fixture_.file("Default", SettingsKind::User, "101"), "Tom & Jerry"));
    fixture_.rescan();
    const auto ampersand = fixture_.backup("Tom & Jerry_user_101_" + std::to_string(MainWindowOnTree::now) + ".bak");
    QMenu menu;
    file_lists::file_row_menu(menu, file_state(fixture_.file("Default", SettingsKind::User, "101")));
    const auto* item = action_labelled(menu, QString::fromUtf8("Tom && Jerry  \u00b7  just now"));
    ASSERT_NE(item, nullptr) << "the label escapes '&' so the menu shows it";
    // Qt derives iconText from the text by removing shortcut marks and turning "&&" into "&", so
    // it stands for what the user sees.
    EXPECT_EQ(item->iconText(), QString::fromUtf8("Tom & Jerry  \u00b7  just now"));
}

TEST_F(RowMenus, UseAsSourceAndDeleteActOnTheRowsBackup)
{
    auto& view = fixture_.view();
    const auto entry = backup("named", "user", 7200);
    QMenu menu;
    backups::backup_row_menu(menu, {entry, &view, fixture_.scan(), false});
    action_labelled(menu, QStringLiteral("Use as source"))->trigger();
    // The source is optional, so it has to be asserted before the next line dereferences it.
    ASSERT_TRUE(view.source());
    EXPECT_EQ(view.source()->path(), entry.path); // NOLINT(bugprone-unchecked-optional-access): asserted above
    action_labelled(menu, QStringLiteral("Delete"))->trigger();
    auto* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("dialog-text"))->text(),
              "Are you sure you want to delete \"named\"?");
    // The dialog is deleted unanswered, so the backup remains and the next activeModalWidget call
    // cannot return this dialog again.
    delete dialog;
    // This label belongs to the submenu of "Apply to...", which action_labelled reaches by
    // descending. The menu is still the one built before the backup became the source.
    action_labelled(menu, QString::fromUtf8("100  \u00b7  Tranquility / Default"))->trigger();
    dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("dialog-text"))->text(),
              "Apply \"named\" to 100? This will overwrite current settings.");
}

TEST_F(RowMenus, AMenuButtonBuildsItsMenuAfreshAtEveryOpening)
{
    // The view is the button's parent and deletes it, so the test does not.
    auto* button = new QToolButton(&fixture_.view());
    button->show();
    // The menu is attached once, before the loop changes the locale. A menu filled at this point
    // would still show English at the second opening, and the comparison with the translated text
    // would fail for zh-CN.
    file_lists::attach_file_row_menu(*button, file_state(fixture_.file("Default", SettingsKind::User, "100")));
    for (const auto* locale : {"en", "zh-CN"}) {
        i18n::set_current_locale(locale);
        QTest::mouseClick(button, Qt::LeftButton);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << locale;
        EXPECT_EQ(menu->actions().front()->text(), translate("actions.editFormations"));
        menu->close();
        // The next round takes whatever popup is active, so the old one has to be gone first or it
        // could be mistaken for the new one.
        ASSERT_EVENTUALLY_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

TEST_F(RowMenus, TheBackupsListOpensEachRowsMenuAndDeletesTheTickedOnes)
{
    auto& view = fixture_.view();
    ASSERT_TRUE(view.select_server_tab(ServerTab::Backups));
    // The view is brought up to date after the tab change so that the backup rows and their
    // buttons can be found in the window.
    view.sync();
    const auto entry = backup("named", "user", 7200);
    auto* menu_button = fixture_.window().findChild<QAbstractButton*>(QString::fromStdString(entry.path + ":menu"));
    ASSERT_NE(menu_button, nullptr);
    QTest::mouseClick(menu_button, Qt::LeftButton);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entries_of(*menu).back(), "Delete [icons/trash.svg]");
    // Makes the backup the source first, so that the deletion below also has to clear a source in
    // use.
    action_labelled(*menu, QStringLiteral("Use as source"))->trigger();
    menu->close();
    ASSERT_TRUE(view.source());
    EXPECT_EQ(view.source()->path(), entry.path); // NOLINT(bugprone-unchecked-optional-access): asserted above

    // Ticks just this one path; the other backups of the folder must survive the deletion.
    view.select_all_backups(true, {entry.path});
    view.sync();
    auto* delete_selected = fixture_.window().findChild<QAbstractButton*>(QStringLiteral("delete-selected-backups"));
    ASSERT_NE(delete_selected, nullptr);
    QTest::mouseClick(delete_selected, Qt::LeftButton);
    auto* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("dialog-ok")), Qt::LeftButton);
    fixture_.finish_jobs();
    EXPECT_FALSE(std::filesystem::exists(entry.path));
    // The Default profile starts with three backups, two of account 100 and one of character 100,
    // so two remain.
    EXPECT_EQ(MainWindowOnTree::names_in(fixture_.backups_folder("Default")).size(), 2u);
    EXPECT_FALSE(view.source()) << "the deleted source goes";
}

} // namespace
} // namespace corvel::main_view
