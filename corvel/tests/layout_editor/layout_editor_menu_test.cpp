/*
 * Triggers the "Window layout" item of a character file's row menu and checks that an editor opens
 * on that file, and that a second trigger finds the same window again.
 */
#include "corvel/tests/testing/main_window_tree.hpp"
#include "file_lists/row_menus.hpp"
#include "layout_editor/layout_document.hpp"
#include "layout_editor/layout_editor.hpp"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace corvel::layout_editor {
namespace {

using corvel_core::SettingsKind;

// Finds the item by its visible text, so the test depends on the wording; a missing item is
// recorded as a failure but does not stop the caller.
void choose_window_layout(const testing::MainWindowOnTree& fixture, const std::filesystem::path& file)
{
    QMenu menu;
    file_lists::file_row_menu(menu, {fixture.record(file), &fixture.view(), fixture.scan()});
    for (auto* action : menu.actions())
        if (action->text() == QStringLiteral("Window layout")) {
            action->trigger();
            return;
        }
    ADD_FAILURE() << "no Window layout item";
}

TEST(LayoutEditorMenu, TheRowMenuItemOpensOneEditorPerCharacterFile)
{
    testing::MainWindowOnTree fixture;
    const auto file = fixture.file("Default", SettingsKind::Char, "90000001");
    choose_window_layout(fixture, file);
    auto* window = fixture.store().editor_window(file.string());
    ASSERT_NE(window, nullptr);
    auto* editor = window->findChild<LayoutEditor*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->document().path(), file);
    // Any state other than Loading ends the wait, a failed load included.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return editor->document().load_state().kind != dialogs::LoadState::Kind::Loading; }));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Window Layout — 90000001"));

    // The store looks windows up by file path, so an equal pointer proves reuse.
    choose_window_layout(fixture, file);
    EXPECT_EQ(fixture.store().editor_window(file.string()), window);
    window->close();
}

} // namespace
} // namespace corvel::layout_editor
