// The focus after every click in the two editors, in the states where their buttons go once clicked.

#include "corvel/tests/testing/app_state.hpp"
#include "corvel/tests/testing/built_editors.hpp"
#include "corvel/tests/testing/click_walk.hpp"
#include "corvel/tests/testing/layout_editor_fixture.hpp"
#include "corvel/tests/testing/layout_files.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "formation_editor/formation_editor.hpp"
#include "formation_editor/open_formation_editor.hpp"
#include "formation_editor/units.hpp"
#include "layout_editor/layout_editor.hpp"
#include "layout_editor/open_layout_editor.hpp"

#include "corvel-core/tests/testing/share_fixtures.hpp"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace corvel {
namespace {

using corvel_core::SettingsKind;
using testing::ClickWalk;
using testing::expect_walked;
using testing::MainWindowOnTree;

// The formation editor with a formation added by its own menu, and what its menus and buttons open.
TEST(FocusAfterEditorClicks, FormationEditorWithAnEdit)
{
    const testing::KeptAppState kept;
    MainWindowOnTree fixture;
    ClickWalk walk(fixture);
    walk.walk(*testing::formation_editor_with_an_edit(fixture).window(), 0);
    expect_walked(walk);
}

// The formation editor on a formation of five probes off the centre: Balance can be pressed and "Add 3 missing" is
// shown, both of which go (disabled, hidden) once clicked.
TEST(FocusAfterEditorClicks, FormationEditorOffCentreWithProbesMissing)
{
    const testing::KeptAppState kept;
    MainWindowOnTree fixture;
    const std::vector<formation_editor::Probe> five = {
        {40, 0, 0, 8}, {0, 30, 0, 8}, {10, 0, 0, 8}, {0, 0, 0, 8}, {0, 0, 20, 8}};
    const auto path = fixture.tree.add_file(
        MainWindowOnTree::install, "Default", SettingsKind::User, "103",
        corvel_core::testing::with_formations(MainWindowOnTree::settings_of("103"),
                                              {formation_editor::formation_to_stored({"Five", five}, 0)}));
    fixture.rescan();
    (void)formation_editor::open_formation_editor(fixture.store(), path.string(), "Five");
    auto& editor = testing::built_editor<formation_editor::FormationEditor>(fixture, path);
    ASSERT_TRUE(editor.window()->findChild<QWidget*>(QStringLiteral("balance"))->isEnabled());
    ASSERT_TRUE(editor.window()->findChild<QWidget*>(QStringLiteral("fill-probes"))->isVisible());
    ClickWalk walk(fixture);
    walk.walk(*editor.window(), 0);
    expect_walked(walk);
}

// The layout editor with a window moved, zoomed in so that Fit can be pressed (and then disables itself), with the
// moved window selected (the inspector's fields shown) or nothing selected.
TEST(FocusAfterEditorClicks, LayoutEditorZoomedIn)
{
    for (const bool selected : {true, false}) {
        SCOPED_TRACE(selected ? "a window selected" : "nothing selected");
        const testing::KeptAppState kept;
        MainWindowOnTree fixture;
        const auto layout = fixture.tree.add_file(MainWindowOnTree::install, "Default", SettingsKind::Char, "90000020",
                                                  testing::layout_settings(testing::sample_windows()));
        fixture.rescan();
        layout_editor::open_layout_editor(fixture.store(), layout.string(), "Layout");
        auto& editor = testing::built_editor<layout_editor::LayoutEditor>(fixture, layout);
        const auto from = testing::window_centre(editor, "bytes:overview");
        testing::drag_on_canvas(editor, from, from + QPoint(-40, 20));
        if (!selected)
            editor.document().select_window({}, true);
        editor.document().zoom_in_clicked();
        testing::run_queued_work();
        ASSERT_EQ(editor.document().selected().has_value(), selected);
        ASSERT_TRUE(editor.window()->findChild<QWidget*>(QStringLiteral("zoom-fit"))->isEnabled());
        ClickWalk walk(fixture);
        walk.walk(*editor.window(), 0);
        expect_walked(walk);
    }
}

} // namespace
} // namespace corvel
