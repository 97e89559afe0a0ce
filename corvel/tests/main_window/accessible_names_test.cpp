// What assistive tools read of the controls: every control the keyboard reaches, in the main window, a dialog and
// both editors, has an accessible name, and a row's buttons name their row.

#include "copy/copy_selection.hpp"
#include "corvel/tests/testing/eventually.hpp"
#include "corvel/tests/testing/main_window_tree.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/share_settings.hpp"
#include "editor/editor_face.hpp"
#include "file_lists/row_menus.hpp"
#include "formation_editor/formation_document.hpp"
#include "formation_editor/formation_editor.hpp"
#include "formation_editor/open_formation_editor.hpp"
#include "layout_editor/layout_document.hpp"
#include "layout_editor/layout_editor.hpp"
#include "layout_editor/open_layout_editor.hpp"
#include "main_view/main_view.hpp"
#include "share/share_export_dialog.hpp"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace corvel::main_view {
namespace {

using corvel_core::SettingsKind;
using testing::MainWindowOnTree;

// The controls under `root` that Tab can reach (shown, enabled, taking the focus from the keyboard) whose
// accessible name is empty, by class and object name.
std::vector<std::string> unnamed_controls(const QWidget& root)
{
    std::vector<std::string> unnamed;
    for (auto* widget : root.findChildren<QWidget*>()) {
        // A widget inside a hidden parent is not visible to Qt, so controls on a page that is not
        // showing are skipped; the test switches tabs and asks again for that reason. The mask
        // also accepts Qt::StrongFocus, which contains the Tab bit, while Qt::ClickFocus (2 & 1 =
        // 0) is left out.
        if (!widget->isVisible() || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus))
            continue;
        auto* accessible = QAccessible::queryAccessibleInterface(widget);
        // A control without an accessible interface counts as unnamed, and so does a name made of
        // spaces. The entry reads like "QPushButton dialog-ok", so a failed comparison prints
        // which control to look for.
        if (accessible == nullptr || accessible->text(QAccessible::Name).trimmed().isEmpty())
            unnamed.push_back(std::string(widget->metaObject()->className()) + " " +
                              widget->objectName().toStdString());
    }
    return unnamed;
}

// Without an interface the name is empty, which fails the comparisons made with it below.
QString name_of(QWidget* widget)
{
    auto* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

// Finds an open editor by its type among the descendants of the visible top-level windows. A
// hidden window is passed over, and null means that none is open, so callers assert the result
// before using it.
template <class Editor> Editor* open_editor()
{
    for (auto* top : QApplication::topLevelWidgets())
        if (auto* editor = top->findChild<Editor*>(); editor != nullptr && top->isVisible())
            return editor;
    return nullptr;
}

class AccessibleNames : public ::testing::Test {
protected:
    // The extra character file is written after fixture_ has been built, so a rescan is needed
    // before its record can be looked up.
    AccessibleNames()
    {
        sharer_ = fixture_.tree.add_file(MainWindowOnTree::install, "Default", SettingsKind::Char, "90000010",
                                         testing::sharer_settings());
        fixture_.rescan();
    }
    // Closes the dialogs and editors a test leaves open, including after an assertion ended it
    // early. This body runs before fixture_ is destroyed, so the store those windows were opened
    // on still exists while they close and the pending events run.
    ~AccessibleNames() override
    {
        for (auto* top : QApplication::topLevelWidgets())
            if (top != &fixture_.window() && top->isWindow() && top->isVisible())
                top->close();
        QCoreApplication::processEvents();
    }

    MainWindowOnTree fixture_;
    std::filesystem::path sharer_;
};

// Goes through the window's two tabs, the share dialog and both editors in turn. Queued work or
// loading is waited for before a check, because a control that does not exist yet would be missed
// and the check would pass without it.
TEST_F(AccessibleNames, EveryReachableControlHasOne)
{
    auto& view = fixture_.view();
    const auto account = fixture_.record(fixture_.file("Default", SettingsKind::User, "100"));
    view.set_source(FileOrBackup(account));
    (void)copy::add_target(view, fixture_.record(fixture_.file("Default", SettingsKind::User, "101")));
    testing::run_queued_work();
    // Compared with an empty list instead of asking for emptiness, so that a failure prints the
    // unnamed controls.
    EXPECT_EQ(unnamed_controls(fixture_.window()), std::vector<std::string>{}) << "the Tranquility tab";
    auto* source = fixture_.window().findChild<QWidget*>(QString::fromStdString(account.path) + ":source");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(name_of(source),
              QStringLiteral("Source: %1, Tranquility, Default").arg(QString::fromStdString(account.display_name)));
    (void)view.select_server_tab(ServerTab::Backups);
    testing::run_queued_work();
    EXPECT_EQ(unnamed_controls(fixture_.window()), std::vector<std::string>{}) << "the Backups tab";

    QMenu menu;
    file_lists::file_row_menu(menu, {fixture_.record(sharer_), &view, fixture_.scan()});
    // The menu is filled but never shown; its action is triggered directly by its text. If no
    // action has that text, no dialog opens and the assertion on it fails.
    for (auto* action : menu.actions())
        if (action->text() == QStringLiteral("Share settings..."))
            action->trigger();
    // Read straight after the trigger, so the action has to return with the dialog still open; one
    // that ran its own event loop would hold the test here.
    auto* dialog = qobject_cast<share::ShareExportDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // Keeps the event loop running for up to 10000 ms until the export leaves its loading state.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !std::holds_alternative<share::ExportLoading>(dialog->status()); }, 10000));
    EXPECT_EQ(unnamed_controls(*dialog), std::vector<std::string>{}) << "the share dialog";
    dialog->close();
    QCoreApplication::processEvents();

    (void)formation_editor::open_formation_editor(fixture_.store(), sharer_.string(), "Sharer");
    auto* formations = open_editor<formation_editor::FormationEditor>();
    ASSERT_NE(formations, nullptr);
    // Any state other than Loading ends the first wait, a failed load included, so the face must
    // also report that it is built.
    ASSERT_EVENTUALLY_WITHIN(formations->document().load_state().kind != dialogs::LoadState::Kind::Loading &&
                                 formations->face().built(),
                             10000);
    testing::run_queued_work();
    // Starts from the top-level window, so controls around the editor are checked along with its
    // own.
    EXPECT_EQ(unnamed_controls(*formations->window()), std::vector<std::string>{}) << "the formation editor";

    layout_editor::open_layout_editor(fixture_.store(), fixture_.file("Default", SettingsKind::User, "100").string(),
                                      "100");
    auto* layout = open_editor<layout_editor::LayoutEditor>();
    ASSERT_NE(layout, nullptr);
    ASSERT_EVENTUALLY_WITHIN(
        layout->document().load_state().kind != dialogs::LoadState::Kind::Loading && layout->face().built(), 10000);
    testing::run_queued_work();
    EXPECT_EQ(unnamed_controls(*layout->window()), std::vector<std::string>{}) << "the layout editor";
}

// Rows that read alike tell themselves apart. The automatic backups of one copy share their name and second, and a
// file's backups share their name: a backup row's buttons name the backup, its owner and its date. The same account
// has a row in every profile: a file row's buttons name its server and profile.
TEST_F(AccessibleNames, RowButtonsTellTheirRowsApart)
{
    const auto backups = fixture_.backups_folder("Default");
    // Writes a backup that is `age` older than the fixture's now and gives its path, which is also
    // the stem of its row's object names.
    const auto backup_of = [&](const char* id, std::int64_t age) {
        const auto name = corvel_core::backup_file_name("pre-selective-copy", SettingsKind::Char, id,
                                                        static_cast<std::uint64_t>(MainWindowOnTree::now - age));
        testing::write_text(backups / name, "backup");
        return QString::fromStdString((backups / name).string());
    };
    // The first two share a time but not an owner; the first and third share an owner but are
    // 90000 - 600 = 89400 seconds apart, over a day. Neither the owner nor the date alone could
    // tell all three apart.
    const QString copied[] = {backup_of("90000001", 600), backup_of("90000002", 600), backup_of("90000001", 90000)};
    fixture_.tree.add_file(MainWindowOnTree::install, "Alt", SettingsKind::User, "100",
                           MainWindowOnTree::settings_of("100"));
    // The backups and the second profile's file were added after the last scan, so they need
    // another one to get rows.
    fixture_.rescan();
    QCoreApplication::processEvents();
    auto& window = fixture_.window();

    const auto source_of = [&](const char* profile) {
        return name_of(window.findChild<QWidget*>(
            QString::fromStdString(fixture_.file(profile, SettingsKind::User, "100").string()) + ":source"));
    };
    EXPECT_EQ(source_of("Default"), QStringLiteral("Source: 100, Tranquility, Default"));
    EXPECT_EQ(source_of("Alt"), QStringLiteral("Source: 100, Tranquility, Alt"));

    (void)fixture_.view().select_server_tab(ServerTab::Backups);
    QCoreApplication::processEvents();
    // Equal names collapse in a set, so a size of 3 below proves three different names.
    std::set<QString> selects, menus;
    for (const auto& path : copied) {
        auto* select = window.findChild<QWidget*>(path + ":select");
        auto* menu = window.findChild<QWidget*>(path + ":menu");
        ASSERT_TRUE(select != nullptr && menu != nullptr) << path.toStdString();
        // The prefix stops before the last digit of the id, where 90000001 and 90000002 part; the
        // sets check what differs after it.
        EXPECT_TRUE(name_of(select).startsWith(QStringLiteral("Select: pre-selective-copy, 9000000")))
            << name_of(select).toStdString();
        EXPECT_TRUE(name_of(menu).startsWith(QStringLiteral("More actions: pre-selective-copy, 9000000")))
            << name_of(menu).toStdString();
        selects.insert(name_of(select));
        menus.insert(name_of(menu));
    }
    EXPECT_EQ(selects.size(), 3u) << "each backup's tick names it apart";
    EXPECT_EQ(menus.size(), 3u) << "each backup's menu names it apart";
}

} // namespace
} // namespace corvel::main_view
