/*
 * Drives a whole main window as a user would: each test lays settings files and backups in a
 * directory tree, opens the window, clicks widgets found by object name, and compares what is
 * shown with the view's state. The fixture's helpers search the widget tree again at each call, so
 * they see the widgets as the latest scan left them. Order matters: a test prepares files,
 * aliases, gates and failures before the scan they should affect, and lets that scan land before
 * it reads the result. Theme, locale and log outlive a single test, so tests set them, reset them
 * or compare counts taken before and after.
 */
#include "backups/backup_list.hpp"
#include "backups/backup_row.hpp"
#include "backups/backups_frame.hpp"
#include "corvel/tests/testing/eventually.hpp"
#include "corvel/tests/testing/main_window_fixture.hpp"
#include "corvel/tests/testing/program_log.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/screen_areas.hpp"
#include "corvel/tests/testing/shown_toasts.hpp"
#include "corvel/tests/testing/temp_dir.hpp"
#include "file_lists/server_file_list.hpp"
#include "file_lists/server_tab_bar.hpp"
#include "i18n/i18n.hpp"
#include "i18n/language.hpp"
#include "main_window/browser_pane.hpp"
#include "main_window/content_states.hpp"
#include "settings_panel/settings_panel.hpp"
#include "ui/elided_label.hpp"
#include "ui/icon_button.hpp"
#include "ui/list_row.hpp"
#include "ui/theme.hpp"

#include "corvel-core/tests/testing/loopback_server.hpp"

#include <corvel_core/support/platform.hpp>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace corvel::main_view {
namespace {

using corvel_core::SettingsKind;
using testing::BackupFile;

// Searches the whole tree below `root`, filtering by type as well as name, and gives null when
// nothing matches. Where several widgets share a name, as the labels inside backup rows do, the
// search has to start at the row, or the first match in the window is returned.
template <class T = QWidget> T* child(const QWidget& root, const QString& name)
{
    return root.findChild<T*>(name);
}

// Handling one event can post others, such as a layout request after a text change, so the queue
// is run several times. This does not wait for work on other threads; wait_for_scan does that.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The assertion leaves only this helper, not the calling test: a missing widget is recorded as a
// failure and the test goes on without the click.
void click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
}

class MainWindowTest : public ::testing::Test {
protected:
    // The locale belongs to the process, and one test switches it to Chinese; without the reset,
    // later tests would compare English texts with translated ones. This body runs before `f` is
    // destroyed, so the window still exists when the locale changes back.
    ~MainWindowTest() override { i18n::set_current_locale("en"); }

    // Leaves the window on the Backups tab with the first scan done. The tab is shown only when a
    // scan has found backups, so the click has to come after the wait, and `backups` must not be
    // empty.
    void open_on_backups(const std::vector<BackupFile>& backups = testing::eight_backups())
    {
        f.build_realistic_root(backups);
        f.open_window();
        wait_for_scan();
        click(tab("backups"));
        ASSERT_EQ(f.view().tab(), ServerTab::Backups);
    }

    // Both conditions count: during a refresh the store can still hold the earlier scan, so only
    // loading() tells that the new one has landed. A refresh must therefore have marked the store
    // as loading before this is called, or the wait ends at once on old data. The closing settle
    // lets the widgets take over the result.
    void wait_for_scan()
    {
        ASSERT_EVENTUALLY_WITHIN(f.store->scan() && !f.store->loading(), 10000);
        settle();
    }

    // The key is the lower-case tail of the object name, so "backups" finds "tab-backups". A
    // button that is found may still be hidden; tab_names is the one that checks visibility.
    file_lists::ServerTabButton* tab(const char* key) const
    {
        return child<file_lists::ServerTabButton>(*f.window, QStringLiteral("tab-") + QLatin1String(key));
    }

    // Reads the tab bar as it appears on screen: hidden buttons are dropped and the rest sorted by
    // x, because findChildren follows the widget tree and not the layout.
    std::vector<QString> tab_names() const
    {
        auto tabs = f.window->findChildren<file_lists::ServerTabButton*>();
        tabs.removeIf([](auto* tab) { return !tab->isVisible(); });
        std::ranges::sort(tabs, {}, [](auto* tab) { return tab->x(); });
        std::vector<QString> names;
        for (auto* tab : tabs) {
            auto text = child<QLabel>(*tab, QStringLiteral("tab-label"))->text();
            // Only a tab with a count label gets a number, so a server reads "Tranquility" while
            // the backups tab reads "Backups 8".
            if (auto* count = child<QLabel>(*tab, QStringLiteral("tab-count")))
                text += QLatin1Char(' ') + count->text();
            names.push_back(text);
        }
        return names;
    }

    // Needs an open window, since the pane is used without a null check.
    backups::BackupList& list() const { return f.window->findChild<main_window::BrowserPane*>()->backups().list(); }

    // The rows in view, top to bottom.
    std::vector<backups::BackupRow*> rows() const
    {
        // The list reuses its row widgets while scrolling, so their order in rows() says nothing
        // about their place on screen; y does. Hidden rows are left out for the same reason.
        auto shown = list().rows();
        std::erase_if(shown, [](auto* row) { return !row->isVisible(); });
        std::ranges::sort(shown, {}, [](auto* row) { return row->y(); });
        return shown;
    }

    std::vector<std::string> row_names() const
    {
        std::vector<std::string> names;
        for (auto* row : rows())
            names.push_back(row->backup().name);
        return names;
    }

    // Matches on the path, because two backups can share both name and age. Gives null for a
    // deleted backup and also for one scrolled out of view, which has no visible row.
    backups::BackupRow* row_of(const BackupFile& backup) const
    {
        const auto path = f.backup_path(backup).string();
        for (auto* row : rows())
            if (row->backup().path == path)
                return row;
        return nullptr;
    }

    // The box is named after the full path of the backup plus ":select", which keeps boxes of
    // equally named backups apart.
    QCheckBox* tick_of(const BackupFile& backup) const
    {
        return child<QCheckBox>(*f.window, QString::fromStdString(f.backup_path(backup).string()) + ":select");
    }

    std::vector<QString> toast_titles() const
    {
        std::vector<QString> titles;
        for (const auto& toast : testing::shown_toasts(*f.window))
            titles.push_back(toast.title);
        return titles;
    }

    // Takes the first toast with that title; without one the result is an empty string, so a
    // comparison with the expected message fails instead of crashing.
    QString toast_message(const QString& title) const
    {
        for (const auto& toast : testing::shown_toasts(*f.window))
            if (toast.title == title)
                return toast.message;
        return {};
    }

    // Takes the user's way to a rescan, which reports its outcome in a toast. A direct call to the
    // store's refresh() gives no such report, so the two are not interchangeable in tests that
    // look at toasts.
    void refresh_by_button()
    {
        click(child(*f.window, QStringLiteral("refresh")));
        wait_for_scan();
    }

    // GoogleTest builds a new fixture object for each test, so no test sees the window or store of
    // another.
    testing::MainWindowFixture f;
};

TEST_F(MainWindowTest, ShowsLoadingDuringTheFirstScanThenTheServerTabsInOrder)
{
    f.build_realistic_root();
    // Closed before the window opens, the gate holds the first scan back, so the loading state can
    // be examined without racing against it.
    f.gate.close();
    f.open_window();
    settle();
    auto* content = f.window->findChild<main_window::ContentStates*>();
    EXPECT_EQ(content->currentWidget()->objectName(), QStringLiteral("loading-state"));
    EXPECT_EQ(child<QLabel>(*f.window, QStringLiteral("loading"))->text(), QStringLiteral("Loading..."));
    auto* refresh = child<ui::IconButton>(*f.window, QStringLiteral("refresh"));
    // While a scan runs the button takes no clicks, so a user cannot start a second one on top of
    // it.
    EXPECT_FALSE(refresh->isEnabled());
    EXPECT_TRUE(refresh->busy());

    f.gate.open();
    wait_for_scan();
    EXPECT_TRUE(refresh->isEnabled());
    EXPECT_EQ(content->currentWidget()->objectName(), QStringLiteral("body"));
    EXPECT_EQ(tab_names(), (std::vector<QString>{"Tranquility", "Singularity", "Serenity", "Backups 8"}));
    EXPECT_EQ(f.view().tab(), ServerTab::Tranquility);
    EXPECT_TRUE(tab("tranquility")->property("active").toBool());
    EXPECT_FALSE(tab("backups")->property("active").toBool());
    EXPECT_TRUE(toast_titles().empty()) << "the start-up scan is not reported";
}

TEST_F(MainWindowTest, ListsBackupsNewestFirstAndSortsByNameAndDate)
{
    open_on_backups();
    // Newest first is the order without any click: "zeta" is from just now, "Mid" from ten days
    // ago.
    EXPECT_EQ(row_names(), (std::vector<std::string>{"zeta", "Before patch", "Alpha", "alpha", "pre-selective-copy",
                                                     "pre-selective-copy", "weekly", "Mid"}));
    // Owners: a fetched name, an alias, an id that no file has; each with the server and profile of its folder,
    // so that backups of one name and age are told apart.
    const auto texts_of = [](backups::BackupRow* row) {
        // Labels without text are skipped, so that the lists below hold only what can be read on
        // the row. The order is that of the widget tree.
        std::vector<QString> texts;
        for (auto* label : row->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts.push_back(label->text());
        return texts;
    };
    const auto backups = testing::eight_backups();
    EXPECT_EQ(texts_of(row_of(backups[2])),
              (std::vector<QString>{"Alpha", "Aria Voss", "Tranquility / Default", "2h ago"}));
    EXPECT_EQ(texts_of(row_of(backups[3])),
              (std::vector<QString>{"alpha", "Main account", "Tranquility / Default", "3h ago"}));
    EXPECT_EQ(texts_of(row_of(backups[0])),
              (std::vector<QString>{"zeta", "77777", "Tranquility / Default", "just now"}));
    EXPECT_EQ(texts_of(row_of(backups[7])), (std::vector<QString>{"Mid", "4001", "Serenity / Default", "10d ago"}));
    EXPECT_EQ(texts_of(row_of(backups[4])),
              (std::vector<QString>{"pre-selective-copy", "Kestrel Dane", "Tranquility / Default", "1d ago"}));
    EXPECT_EQ(texts_of(row_of(backups[5])),
              (std::vector<QString>{"pre-selective-copy", "Mira Okonkwo", "Tranquility / main", "1d ago"}));

    // Folds two facts into one value: an empty string for a hidden chevron, otherwise the icon it
    // shows. One comparison thus covers both the active column and its direction.
    const auto chevron = [this](const char* header) {
        auto* icon = child<QLabel>(*child(*f.window, QLatin1String(header)), QStringLiteral("chevron"));
        return icon->isVisible() ? icon->property("shows").toString() : QString();
    };
    EXPECT_EQ(chevron("sort-backup-time"), QStringLiteral("icons/chevron-down.svg"));
    EXPECT_EQ(chevron("sort-backup-name"), QString());

    click(child(*f.window, QStringLiteral("sort-backup-name")));
    // The first click on the name column sorts upwards and ignores case: by character code "alpha"
    // would come after "Mid", but here it stands next to "Alpha".
    EXPECT_EQ(row_names(), (std::vector<std::string>{"Alpha", "alpha", "Before patch", "Mid", "pre-selective-copy",
                                                     "pre-selective-copy", "weekly", "zeta"}));
    EXPECT_EQ(chevron("sort-backup-name"), QStringLiteral("icons/chevron-up.svg"));
    EXPECT_EQ(chevron("sort-backup-time"), QString());
    click(child(*f.window, QStringLiteral("sort-backup-name")));
    // The second click reverses the names but not ties: "Alpha" (2h) still precedes "alpha" (3h),
    // so equal names keep one order in both directions.
    EXPECT_EQ(row_names(), (std::vector<std::string>{"zeta", "weekly", "pre-selective-copy", "pre-selective-copy",
                                                     "Mid", "Before patch", "Alpha", "alpha"}));
    click(child(*f.window, QStringLiteral("sort-backup-time")));
    // Returning to the date column starts again with the newest, whatever direction the name
    // column had.
    EXPECT_EQ(row_names().front(), "zeta");
    EXPECT_EQ(chevron("sort-backup-time"), QStringLiteral("icons/chevron-down.svg"));
}

// A long owner alias is what gives way on a backup's line: the name stays whole (up to half the line), the place
// keeps some room, and the owner is cut with "…" between them; short texts all show whole and keep their order.
TEST_F(MainWindowTest, ALongOwnerAliasIsCutBeforeTheBackupsNameAndPlace)
{
    f.build_realistic_root();
    // Set before the window opens, so the first scan already shows it. The id is the owner of
    // `backups[3]`, whose alias is otherwise "Main account".
    f.set_alias("1001", std::string(90, 'w'));
    f.open_window();
    wait_for_scan();
    click(tab("backups"));
    const auto backups = testing::eight_backups();
    const auto label = [](backups::BackupRow* row, const char* name) {
        return child<ui::ElidedLabel>(*row, QLatin1String(name));
    };
    auto* long_owner = row_of(backups[3]);
    ASSERT_NE(long_owner, nullptr);
    auto* name = label(long_owner, "name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->shown_text(), QStringLiteral("alpha"));
    // The label has at least the width it asks for, so the name is whole in layout as well as in
    // text.
    EXPECT_GE(name->width(), name->sizeHint().width());
    EXPECT_TRUE(label(long_owner, "owner")->shown_text().endsWith(QChar(0x2026)));
    EXPECT_GT(label(long_owner, "owner")->width(), 0);
    EXPECT_GT(label(long_owner, "place")->width(), 0);
    // The place may or may not be cut, and dropping the last character suits both: "Tranquility…"
    // becomes "Tranquility", and the uncut text loses only its final "t". What is left must be a
    // prefix of the full place.
    EXPECT_TRUE(
        QStringLiteral("Tranquility / Default").startsWith(label(long_owner, "place")->shown_text().chopped(1)));
    // right() is x + width - 1, so labels that touch without overlapping still pass the strict
    // comparison.
    EXPECT_LT(name->geometry().right(), label(long_owner, "owner")->x());
    EXPECT_LT(label(long_owner, "owner")->geometry().right(), label(long_owner, "place")->x());
    EXPECT_LE(label(long_owner, "place")->geometry().right(), name->parentWidget()->width());

    auto* short_owner = row_of(backups[2]);
    ASSERT_NE(short_owner, nullptr);
    EXPECT_EQ(label(short_owner, "owner")->shown_text(), QStringLiteral("Aria Voss"));
    EXPECT_EQ(label(short_owner, "place")->shown_text(), QStringLiteral("Tranquility / Default"));
}

// A screen with less room than the window's own sizes (a small or scaled one): the window, its title bar with Close
// and Move, and its smallest size all stay on the screen's free area.
TEST_F(MainWindowTest, OpensInsideASmallScreenWithItsTitleBarOnIt)
{
    f.build_realistic_root();
    for (const auto& screen : testing::SMALL_SCREENS) {
        SCOPED_TRACE(screen.name);
        // Declared inside the loop so that each pass has its own area, set before the window opens
        // and reads it.
        const testing::ScopedScreenArea area(screen.area);
        // No size is given, so the window has to choose one that fits; a fixed size would bypass
        // what is tested.
        f.open_window(std::nullopt);
        wait_for_scan();
        testing::expect_fits(*f.window, screen.area, child(*f.window, QStringLiteral("window-close")));
        // The background job finishes before its window goes, and the window goes before the
        // screen area does at the end of the pass. The next pass then opens a fresh window.
        f.window->drone_catalog_job().waitForFinished();
        f.window.reset();
    }
}

TEST_F(MainWindowTest, OneTickSelectsOneBackupEvenAmongSiblingsOfOneCopy)
{
    open_on_backups();
    const auto backups = testing::eight_backups();
    auto* count = child<QLabel>(*f.window, QStringLiteral("backups-selected-count"));
    auto* delete_selected = child<QPushButton>(*f.window, QStringLiteral("delete-selected-backups"));
    EXPECT_FALSE(delete_selected->isVisible());

    // These two backups have the same name and age and differ in profile, so a selection kept by
    // name would tick both.
    click(tick_of(backups[4]));
    EXPECT_TRUE(tick_of(backups[4])->isChecked());
    EXPECT_FALSE(tick_of(backups[5])->isChecked()) << "the sibling with the same key stays unticked";
    EXPECT_EQ(count->text(), QStringLiteral("1 selected"));
    EXPECT_TRUE(delete_selected->isVisible());
    EXPECT_EQ(delete_selected->text(), QStringLiteral("Delete selected"));
    // The selection is a set of paths, which is what keeps the siblings apart.
    EXPECT_EQ(f.view().selected_backups(), (std::unordered_set<std::string>{f.backup_path(backups[4]).string()}));
    EXPECT_TRUE(row_of(backups[4])->findChild<ui::ListRow*>()->accent().has_value());
    EXPECT_FALSE(row_of(backups[5])->findChild<ui::ListRow*>()->accent().has_value());

    auto* select_all = child<QCheckBox>(*f.window, QStringLiteral("backups-select-all"));
    EXPECT_FALSE(select_all->isChecked());
    // With one of eight ticked, the box counts as unchecked, so this click completes the selection
    // instead of clearing it. The next click clears it, which also removes the ticks' tint before
    // the source's tint is checked.
    click(select_all);
    EXPECT_TRUE(select_all->isChecked());
    EXPECT_EQ(count->text(), QStringLiteral("8 selected"));
    EXPECT_TRUE(
        std::ranges::all_of(rows(), [](backups::BackupRow* row) { return row->findChild<QCheckBox*>()->isChecked(); }));
    click(select_all);
    EXPECT_TRUE(f.view().selected_backups().empty());
    EXPECT_FALSE(delete_selected->isVisible());

    // A backup source tints its own row only, not its sibling.
    f.view().set_source(FileOrBackup(row_of(backups[5])->backup()));
    settle();
    // fromHslF takes the hue as a fraction of the full circle, so 212 degrees becomes about 0.589.
    const auto blue = QColor::fromHslF(212.0f / 360.0f, 0.90f, 0.60f);
    for (auto* row : rows()) {
        const auto accent = row->findChild<ui::ListRow*>()->accent();
        if (row == row_of(backups[5]))
            EXPECT_EQ(accent, blue);
        else
            EXPECT_FALSE(accent.has_value()) << row->backup().path;
    }
}

TEST_F(MainWindowTest, RefreshDropsADeletedBackupAndItsTickAndReportsWhatItFound)
{
    open_on_backups();
    const auto backups = testing::eight_backups();
    click(tick_of(backups[1]));
    click(tick_of(backups[2]));
    // The file goes behind the window's back; the row and its tick stay until a rescan finds it
    // missing.
    std::filesystem::remove(f.backup_path(backups[1]));

    refresh_by_button();
    EXPECT_EQ(rows().size(), 7u);
    EXPECT_EQ(row_of(backups[1]), nullptr);
    // Only the tick of the missing path is dropped; the one on `backups[2]` survives the rescan.
    EXPECT_EQ(f.view().selected_backups(), (std::unordered_set<std::string>{f.backup_path(backups[2]).string()}));
    EXPECT_EQ(toast_titles(), (std::vector<QString>{"Data refreshed"}));
    // The toast counts the new scan, not the change: eight backups less the removed one make
    // seven.
    EXPECT_EQ(toast_message("Data refreshed"), QStringLiteral("Found 3 server(s) and 7 backup(s)"));
    EXPECT_EQ(tab_names().back(), QStringLiteral("Backups 7"));

    // A rescan the user did not ask for is not reported.
    f.store->refresh();
    wait_for_scan();
    // The one toast is still that of the button's refresh.
    EXPECT_EQ(toast_titles().size(), 1u);
}

TEST_F(MainWindowTest, TheLastBackupGoneMovesTheBackupsTabToTheFirstServer)
{
    const BackupFile only{"only", SettingsKind::User, "1001", 60};
    f.build_realistic_root({only});
    f.open_window();
    wait_for_scan();
    click(tab("backups"));
    std::filesystem::remove(f.backup_path(only));
    refresh_by_button();
    // Backups was the active tab when its last entry vanished. The view cannot stay on a hidden
    // tab, so it falls back to the first server.
    EXPECT_EQ(f.view().tab(), ServerTab::Tranquility);
    EXPECT_EQ(tab_names(), (std::vector<QString>{"Tranquility", "Singularity", "Serenity"}));
    EXPECT_TRUE(tab("tranquility")->property("active").toBool());
}

TEST_F(MainWindowTest, AFailedScanIsReportedAndKeepsWhatWasShown)
{
    open_on_backups();
    click(tick_of(testing::eight_backups()[0]));
    // Set after a good first scan, so there is earlier data that the failing refresh could wrongly
    // wipe.
    f.fail_scans_with("EVE settings directory not found");
    refresh_by_button();
    EXPECT_EQ(toast_titles(), (std::vector<QString>{"Failed to load data"}));
    EXPECT_EQ(toast_message("Failed to load data"), QStringLiteral("EVE settings directory not found"));
    // Tab, rows and ticks all come from the last good scan.
    EXPECT_EQ(f.view().tab(), ServerTab::Backups);
    EXPECT_EQ(rows().size(), 8u);
    EXPECT_EQ(f.view().selected_backups().size(), 1u);
    // A failure has to end the refreshing state just as a success does.
    EXPECT_FALSE(f.view().refreshing());
}

TEST_F(MainWindowTest, AFailedFirstScanShowsTheEmptyStateWithTheFailure)
{
    f.build_realistic_root();
    // Set before the window opens, so unlike in the test above there is no earlier result to fall
    // back on.
    f.fail_scans_with("EVE settings directory not found");
    f.open_window();
    wait_for_scan();
    EXPECT_EQ(f.window->findChild<main_window::ContentStates*>()->currentWidget()->objectName(),
              QStringLiteral("empty-state"));
    EXPECT_EQ(toast_message("Failed to load data"), QStringLiteral("EVE settings directory not found"));
    EXPECT_EQ(f.view().tab(), ServerTab::None);
}

TEST_F(MainWindowTest, NothingFoundShowsTheEmptyStateAndBackupsAloneShowTheirTab)
{
    // No tree is built first, so the scan succeeds but finds neither servers nor backups.
    f.open_window();
    wait_for_scan();
    auto* content = f.window->findChild<main_window::ContentStates*>();
    EXPECT_EQ(content->currentWidget()->objectName(), QStringLiteral("empty-state"));
    auto* set_path = child<QPushButton>(*f.window, QStringLiteral("set-custom-path"));
    ASSERT_NE(set_path, nullptr);
    EXPECT_TRUE(set_path->isVisible());
    EXPECT_EQ(set_path->text(), QStringLiteral("Set custom folder path"));
    refresh_by_button();
    EXPECT_TRUE(toast_titles().empty()) << "an empty scan is not reported";
    EXPECT_FALSE(f.view().refreshing());

    // A folder without a server's name still holds profiles with backups.
    f.add_backup({"orphan", SettingsKind::Char, "90000009", 600, "c_eve_old_install"});
    refresh_by_button();
    EXPECT_EQ(content->currentWidget()->objectName(), QStringLiteral("body"));
    EXPECT_EQ(tab_names(), (std::vector<QString>{"Backups 1"}));
    // With backups but no server the view's tab stays None, yet the Backups button is drawn as
    // active and its list is shown. Code that asks only for ServerTab::Backups would miss this
    // case.
    EXPECT_EQ(f.view().tab(), ServerTab::None);
    EXPECT_TRUE(tab("backups")->property("active").toBool());
    EXPECT_EQ(row_names(), (std::vector<std::string>{"orphan"}));
}

TEST_F(MainWindowTest, ARefreshMatchesTheSourceAndTargetsToTheNewScan)
{
    f.build_realistic_root();
    f.open_window();
    wait_for_scan();
    const auto scan = f.store->scan();
    // A copy, so that its path can still be used after later scans have replaced the data.
    const auto account = scan->servers[0].profiles[0].users[0];
    f.view().set_source(FileOrBackup(account));
    f.view().set_targets({scan->servers[0].profiles[1].users[0], scan->servers[1].profiles[0].users[0]});
    // The alias changes after the targets were chosen. The remaining target can show it only if
    // the refresh replaces the stored file with the one from the new scan; merely dropping missing
    // files would keep the old name.
    f.set_alias("1002", "Alt account");
    // This is the file behind the second target, so one of the two must drop out.
    std::filesystem::remove(f.tree.root() / testing::SINGULARITY / "settings_Default" / "core_user_2001.dat");
    refresh_by_button();
    ASSERT_TRUE(f.view().source());
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): asserted just above
    EXPECT_EQ(f.view().source()->label(), "Main account");
    ASSERT_EQ(f.view().targets().size(), 1u);
    EXPECT_EQ(f.view().targets()[0].display_name, "Alt account");

    // With its own file gone the source has no match in the new scan and is cleared.
    std::filesystem::remove(account.path);
    refresh_by_button();
    EXPECT_FALSE(f.view().source());
}

TEST_F(MainWindowTest, OnlyATabChangeEndsAliasEditingAndPutsTheFileListAtTheTop)
{
    f.build_realistic_root();
    f.open_window();
    wait_for_scan();
    f.view().begin_alias_edit("1001", new QLineEdit, Subscription{});
    f.view().keep_file_scroll(QPoint(0, 250));
    // This tab is already active, so the click is no change: the open alias edit and the stored
    // offset of 250 both stay.
    click(tab("tranquility"));
    EXPECT_TRUE(f.view().alias_edit());
    EXPECT_EQ(f.view().file_scroll().offset, QPoint(0, 250));
    // A real change of tab ends the edit and resets the offset, so the new server's list does not
    // open at the old one's position.
    click(tab("serenity"));
    EXPECT_EQ(f.view().tab(), ServerTab::Serenity);
    EXPECT_FALSE(f.view().alias_edit());
    EXPECT_EQ(f.view().file_scroll().offset, QPoint(0, 0));
    EXPECT_TRUE(tab("serenity")->property("active").toBool());
}

TEST_F(MainWindowTest, TitleBarKeepsTheNameCentredSwapsTheThemeIconAndFollowsTheLanguage)
{
    open_on_backups();
    auto* theme = child<ui::IconButton>(*f.window, QStringLiteral("toggle-theme"));
    // The theme is shared by the process, so the test sets a known mode first. The icon stands for
    // the mode a click leads to: a sun in dark mode, a moon in light.
    ui::Theme::instance().apply(ui::ThemeMode::Dark);
    EXPECT_EQ(theme->icon_path(), "icons/sun.svg");
    click(theme);
    EXPECT_EQ(ui::Theme::instance().mode(), ui::ThemeMode::Light);
    EXPECT_EQ(theme->icon_path(), "icons/moon.svg");

    // Gives the middle of the mark and name taken as one block. Both ends are mapped to window
    // coordinates, because x() alone is relative to each widget's own parent.
    const auto title_centre = [this] {
        auto* mark = child(*f.window, QStringLiteral("app-mark"));
        auto* name = child(*f.window, QStringLiteral("app-title"));
        const auto left = mark->mapTo(f.window.get(), QPoint(0, 0)).x();
        const auto right = name->mapTo(f.window.get(), QPoint(name->width(), 0)).x();
        return (left + right) / 2.0;
    };
    for (const int width : {1000, 1400}) {
        f.window->resize(width, 700);
        settle();
        EXPECT_EQ(child<QLabel>(*f.window, QStringLiteral("app-title"))->text(), QStringLiteral("CORVEL"));
        // For widths 1000 and 1400 the middle should be at 500 and 700; the tolerance leaves room
        // for positions in whole pixels.
        EXPECT_NEAR(title_centre(), width / 2.0, 1.5) << width;
    }

    // The settings button opens its popover with the settings panel, and shows itself selected meanwhile.
    auto* settings = child<ui::IconButton>(*f.window, QStringLiteral("settings"));
    click(settings);
    auto* popover = child(*f.window, QStringLiteral("settings-popover"));
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(popover->isVisible());
    // Compares addresses: the popover must hold the window's own panel, not a second one with
    // separate state.
    EXPECT_EQ(popover->findChild<settings_panel::SettingsPanel*>(), &f.window->settings_panel());
    EXPECT_TRUE(settings->isChecked());
    popover->close();
    // Read without a settle in between, so closing the popover has to release the button at once.
    EXPECT_FALSE(settings->isChecked());

    (void)corvel::i18n::set_language("zh-CN");
    settle();
    EXPECT_EQ(child(*f.window, QStringLiteral("settings"))->toolTip(), translate("titleBar.settings"));
    // A literal text, because a comparison with translate() alone would also hold if the key had
    // no translation.
    EXPECT_EQ(child(*f.window, QStringLiteral("refresh"))->toolTip(), QStringLiteral("刷新"));
    EXPECT_EQ(child(*f.window, QStringLiteral("refresh"))->accessibleName(), QStringLiteral("刷新"));
    EXPECT_EQ(tab_names().back(), translate("titleBar.backups") + QStringLiteral(" 8"));
    // Guards the line before it, which would pass as well if both sides were still English.
    EXPECT_NE(translate("titleBar.backups"), QStringLiteral("Backups"));
    auto* date = child(*f.window, QStringLiteral("sort-backup-time"))->findChild<QLabel*>();
    EXPECT_EQ(date->text(), translate("backup.date").toUpper());
    EXPECT_EQ(child<QLabel>(*f.window, QStringLiteral("app-title"))->text(), QStringLiteral("CORVEL"));
}

TEST_F(MainWindowTest, TwoThousandBackupsMakeOnlyAScreenfulOfRows)
{
    std::vector<BackupFile> many;
    many.reserve(2000);
    // Each backup is 60 older than the one before, so in the newest-first order backup-0 is at the
    // top and backup-1999 at the very end.
    for (int i = 0; i < 2000; ++i)
        many.push_back({"backup-" + std::to_string(i), i % 2 ? SettingsKind::Char : SettingsKind::User,
                        i % 2 ? "90000001" : "1001", 60 * (i + 1)});
    open_on_backups(many);
    const auto made = list().rows().size();
    // The upper limit shows that rows are not made per backup; the lower one keeps the test from
    // passing on a nearly empty list.
    EXPECT_LE(made, 20u);
    EXPECT_GE(made, 10u);
    auto* bar = list().verticalScrollBar();
    bar->setValue(bar->maximum());
    settle();
    EXPECT_EQ(list().rows().size(), made) << "rows are reused, not added";
    EXPECT_EQ(row_names().back(), "backup-1999");
    bar->setValue(bar->maximum() / 2);
    settle();
    // The scroll position survives a sync and a tab switch.
    refresh_by_button();
    click(tab("tranquility"));
    click(tab("backups"));
    // The same 2000 backups give the same maximum after the refresh, so half of it is still the
    // expected position.
    EXPECT_EQ(bar->value(), bar->maximum() / 2);
}

// The records logged so far that start with `start`.
std::ptrdiff_t log_records(const std::string& start)
{
    // Reads the whole log again at each call. The file also holds records of earlier tests, so
    // callers take a count first and compare the difference. The prefix includes level and source,
    // so the same text logged at another level is not counted.
    const auto lines = testing::lines_of(testing::read_text(testing::program_log_file()));
    return std::ranges::count_if(lines, [&](const std::string& line) { return line.starts_with(start); });
}

TEST_F(MainWindowTest, ASettingsFolderThatShowsNothingSaysWhyInTheEmptyStateAndInTheLogOnce)
{
    const auto logged = [] { return log_records("[WARN  corvel::store] Found no settings: the install folder "); };
    const auto before = logged();
    // The file lies in "cache" and not in a "settings_" folder, so the install folder exists but
    // gives nothing to show.
    f.tree.write("c_ccp_eve_tq_tranquility/cache/core_user_1.dat", "x");
    f.open_window();
    wait_for_scan();
    auto* reason = child<QLabel>(*f.window, QStringLiteral("empty-reason"));
    ASSERT_NE(reason, nullptr);
    EXPECT_TRUE(reason->isVisible());
    const auto install =
        QString::fromStdString(corvel_core::platform::path_text(f.tree.root() / "c_ccp_eve_tq_tranquility"));
    // Breakable after each separator, read the same.
    EXPECT_EQ(reason->text().remove(QChar(0x200B)), "The install folder " + install + " holds no settings_ folder.");
    // A folder name is arbitrary text; as plain text, characters that look like markup are shown
    // as they are.
    EXPECT_EQ(reason->textFormat(), Qt::PlainText);
    refresh_by_button();
    EXPECT_EQ(logged(), before + 1) << "once, not at every refresh";

    // The same file name inside a settings_ folder is enough to turn the empty state into a normal
    // view.
    f.tree.write("c_ccp_eve_tq_tranquility/settings_Default/core_user_1.dat", "x");
    refresh_by_button();
    EXPECT_EQ(f.window->findChild<main_window::ContentStates*>()->currentWidget()->objectName(),
              QStringLiteral("body"));
    // isVisibleTo looks at each widget from the label up to the window, so the label also counts
    // as hidden when the page around it is.
    EXPECT_FALSE(reason->isVisibleTo(f.window.get()));
}

TEST_F(MainWindowTest, AnOlderInstallOfTheServerIsPassedOverWithAHintInItsTab)
{
    const auto logged = [] { return log_records("[INFO  corvel::store] Passed over the older install folder "); };
    const auto before = logged();
    f.build_realistic_root();
    for (int id = 90000010; id < 90000030; ++id) // a list longer than the window, to scroll
        f.tree.add_file(testing::TRANQUILITY, "Default", SettingsKind::Char, std::to_string(id));
    // Only the write times mark this install as the older one; files written just now would not
    // stand behind those of the realistic tree.
    const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::days(2284);
    for (const char* id : {"5001", "5002", "5003"})
        std::filesystem::last_write_time(f.tree.add_file("c_ccp_eve_tq_tranquility", "Default", SettingsKind::User, id),
                                         long_ago);
    f.open_window(QSize(1000, 400));
    wait_for_scan();

    auto& list = f.window->findChild<main_window::BrowserPane*>()->server_files();
    // Rows are built as they come into view: scrolled through once, the list has built every row it shows.
    auto* bar = list.scroll_area().verticalScrollBar();
    // The extra page step makes the loop reach the end when the range is no multiple of the page.
    // With a maximum of 250 and a page of 100 it sets 0, 100, 200 and 300, and the bar clamps the
    // last to 250. The maximum is read again in each pass, since newly built rows may change it.
    for (int scrolled = 0; scrolled <= bar->maximum() + bar->pageStep(); scrolled += bar->pageStep()) {
        bar->setValue(scrolled);
        testing::run_queued_work();
    }
    bar->setValue(0);
    EXPECT_NE(list.row((f.tree.root() / testing::TRANQUILITY / "settings_main" / "core_user_1002.dat").string()),
              nullptr);
    // A null row means "not listed" only because the loop above has scrolled through everything;
    // before that it could also mean "not yet built".
    EXPECT_EQ(
        list.row((f.tree.root() / "c_ccp_eve_tq_tranquility" / "settings_Default" / "core_user_5001.dat").string()),
        nullptr);
    auto& hint = list.older_installs_hint();
    EXPECT_TRUE(hint.isVisible());
    EXPECT_EQ(hint.textFormat(), Qt::PlainText);
    EXPECT_EQ(hint.text(),
              QStringLiteral("An older settings folder of this server is not shown: c_ccp_eve_tq_tranquility"));
    // Equal texts mean that the hint fits without being cut.
    EXPECT_EQ(hint.shown_text(), hint.text());
    EXPECT_EQ(logged(), before + 1);

    // The line sits above the list: a header pinned at the list's top edge lies below it.
    ASSERT_GT(bar->maximum(), 10);
    bar->setValue(10);
    testing::run_queued_work();
    ASSERT_NE(list.pinned_header(), nullptr);
    EXPECT_GT(list.scroll_area().y(), 0);
    // A pinned header at the scroll area's own y starts where the list starts, so it cannot cover
    // the hint above.
    EXPECT_EQ(list.pinned_header()->y(), list.scroll_area().y());

    click(tab("singularity"));
    // The hint belongs to the server whose older folder was passed over, so it goes when another
    // server is shown.
    EXPECT_FALSE(hint.isVisible());

    // Every rescan finds the folder again; the log tells it once.
    refresh_by_button();
    EXPECT_EQ(logged(), before + 1);
}

TEST_F(MainWindowTest, AFailingDroneCatalogRefreshOnlyLogsOneWarning)
{
    const auto warnings = [] { return log_records("[WARN  corvel::main_window] Drone catalog refresh failed: "); };
    const auto before = warnings();
    f.build_realistic_root();
    f.open_window();
    // The warning comes from this background job, so the log is read only after the job has ended;
    // otherwise the count could be taken too early.
    f.window->drone_catalog_job().waitForFinished();
    wait_for_scan();
    EXPECT_EQ(warnings(), before + 1);
    EXPECT_TRUE(toast_titles().empty());
    // Shows that the refresh did reach the test's web server, so the warning is not from a job
    // that never sent a request. How many requests it makes is left open.
    EXPECT_GE(f.web.server().request_count(), 1u);
}

} // namespace
} // namespace corvel::main_view
