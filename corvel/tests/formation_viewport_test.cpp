#include "support/formation_editor_fixture.hpp"

#include <QSignalSpy>

namespace corvel::formation_editor {
namespace {

using corvel_core::StoredFormation;
using corvel_core::testing::formation;
using testing::METRES_PER_AU;

constexpr double AU32 = 32 * METRES_PER_AU;

// "Three" holds three probes, "One" a single one.
std::vector<StoredFormation> two_formations()
{
    return {formation("Three", {{1000, 0, 0, AU32}, {0, 2000, 0, AU32}, {0, 0, 3000, AU32}}),
            formation("One", {{4000, 0, 0, AU32}}, 1)};
}

class FormationViewportTest : public testing::FormationEditorFixture {};

TEST_F(FormationViewportTest, SelectionTogglesAndHoverFollowsTheRowsEnteredAndLeft)
{
    auto& editor = open(account("100", two_formations()));
    QSignalSpy changes(&editor, &FormationEditor::changed);

    editor.toggle_probe_selected(2);
    EXPECT_EQ(editor.selected_probe(), 2u);
    editor.toggle_probe_selected(1);
    EXPECT_EQ(editor.selected_probe(), 1u);
    editor.toggle_probe_selected(1);
    EXPECT_FALSE(editor.selected_probe());
    EXPECT_EQ(changes.size(), 3);

    // Entering row 2 and leaving row 1, in either order, ends with row 2 lit.
    editor.hover_probe_row(1, true);
    editor.hover_probe_row(2, true);
    editor.hover_probe_row(1, false);
    EXPECT_EQ(editor.hovered_probe(), 2u);
    editor.hover_probe_row(1, true);
    editor.hover_probe_row(1, false);
    editor.hover_probe_row(2, true);
    EXPECT_EQ(editor.hovered_probe(), 2u);
    changes.clear();
    editor.set_hovered_probe(2); // no change, no redraw
    editor.hover_probe_row(0, false);
    EXPECT_EQ(changes.size(), 0);
    editor.set_hovered_probe(std::nullopt);
    EXPECT_FALSE(editor.hovered_probe());
    EXPECT_EQ(changes.size(), 1);

    // Neither is an undoable edit, and both end with a formation too small to hold them.
    EXPECT_TRUE(editor.history().undo_entries().empty());
    editor.toggle_probe_selected(2);
    editor.set_hovered_probe(2);
    editor.select_formation(1);
    EXPECT_FALSE(editor.selected_probe());
    EXPECT_FALSE(editor.hovered_probe());
}

} // namespace
} // namespace corvel::formation_editor
