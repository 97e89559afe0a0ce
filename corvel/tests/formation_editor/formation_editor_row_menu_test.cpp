/*
 * Follows the path from a row's menu item to a loaded editor in the real main window. An account
 * file with two formations is written, an alias names it, and a rescan makes both known to the
 * store. The item is then triggered twice: the first pick must open and load an editor window, the
 * second must find that same window again.
 */
#include "corvel/tests/testing/main_window_tree.hpp"
#include "file_lists/row_menus.hpp"
#include "formation_editor/formation_editor.hpp"

#include <corvel_core/settings/aliases.hpp>

#include "corvel-core/tests/testing/share_fixtures.hpp"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <gtest/gtest.h>

// "Probe formations" in an account row's menu of the real main window opens the formation editor of that file.
namespace corvel::formation_editor {
namespace {

using corvel_core::SettingsKind;
using corvel_core::testing::formation;
using testing::MainWindowOnTree;

constexpr double AU32 = 32 * 149597870700.0;

// Builds the row menu of `path` as the row's menu button does and picks its "Probe formations" item.
void pick_probe_formations(const MainWindowOnTree& shown, const std::filesystem::path& path)
{
    // A match returns at once, so the failure below is reached just when no item has this text.
    QMenu menu;
    file_lists::file_row_menu(menu, {shown.record(path), &shown.view(), shown.scan()});
    for (auto* action : menu.actions())
        if (action->text() == QStringLiteral("Probe formations"))
            return action->trigger();
    ADD_FAILURE() << "no Probe formations item";
}

TEST(FormationEditorFromTheRowMenu, OpensOneEditorOfTheRowsFileTitledWithItsName)
{
    MainWindowOnTree shown;
    const auto path = shown.tree.add_file(
        MainWindowOnTree::install, "Default", SettingsKind::User, "101",
        corvel_core::testing::with_formations(MainWindowOnTree::settings_of("101"),
                                              {formation("Core scan", {{1000, 0, 0, AU32}}),
                                               formation("Wide", {{250000, 0, 0, AU32}, {0, 250000, 0, AU32}}, 1)}));
    ASSERT_TRUE(corvel_core::save_alias(shown.store().paths(), "101", "Hauler"));
    // Has to come after the file and the alias are written, as the row's record and the window
    // title are built from this scan.
    shown.rescan();

    pick_probe_formations(shown, path);
    // Turns null by itself when the window is destroyed, which the last check waits for.
    QPointer<QWidget> window = shown.store().editor_window(path.string());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Probe Formations — Hauler"));
    auto* editor = window->findChild<FormationEditor*>();
    ASSERT_NE(editor, nullptr);
    // Also ends on a failed load; the count of formations then fails instead of the wait.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return editor->document().load_state().kind != dialogs::LoadState::Kind::Loading; }, 10000));
    ASSERT_EQ(editor->document().formations().size(), 2u);
    EXPECT_EQ(editor->document().formations()[0].name, "Core scan");
    EXPECT_EQ(editor->document().formations()[1].probes.size(), 2u);

    // A second pick brings the same window forward.
    pick_probe_formations(shown, path);
    EXPECT_EQ(shown.store().editor_window(path.string()), window.data());
    std::size_t editors = 0;
    // Hidden windows do not count as a second editor.
    for (auto* top : QApplication::topLevelWidgets())
        editors += top->findChild<FormationEditor*>() != nullptr && top->isVisible() ? 1 : 0;
    EXPECT_EQ(editors, 1u);
    window->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
}

} // namespace
} // namespace corvel::formation_editor
