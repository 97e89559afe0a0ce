/*
 * Brings the formation editor's 3-D view into a wanted state and saves a picture of it for each
 * look. A test opens an editor on stored formations, finds the view by its object name and waits
 * for its bounds, and only then asks probe_point where a probe lies. Probes are picked by mouse at
 * those points or straight through the document. The view_ pointer must be set before probe_point
 * is called.
 */
#include "corvel/tests/testing/eventually.hpp"
#include "corvel/tests/testing/formation_editor_fixture.hpp"
#include "corvel/tests/testing/pointer_events.hpp"
#include "corvel/tests/testing/screenshots.hpp"
#include "formation_editor/scanner_projection.hpp"
#include "formation_editor/viewport.hpp"

#include <QPushButton>

#include <gtest/gtest.h>

// Pictures of the formation editor's 3-D view: the whole editor with an off-centre formation, one probe selected
// and another under the pointer; and the same formation seen from the top.
namespace corvel {
namespace {

using corvel_core::testing::formation;
using formation_editor::FormationEditor;
using formation_editor::FormationViewport;

// The widest range used here, in metres. The others derive from it: AU32 / 16 is 2 AU, 4 * AU32 /
// 32 is 4 AU.
constexpr double AU32 = 32 * testing::METRES_PER_AU;

class FormationViewportScreenshots : public testing::FormationEditorFixture,
                                     public ::testing::WithParamInterface<testing::Look> {
protected:
    void SetUp() override
    {
        FormationEditorFixture::SetUp();
        testing::apply_look(GetParam());
    }

    // A spread of eight probes pulled towards the north-west, so its launch centre lies off the origin.
    FormationEditor& open_off_centre()
    {
        // The mean of the eight positions is (6250, 937.5, 4125), well away from the origin.
        auto& editor = open(account("100", {formation("Wormhole sweep", {{18000, 2000, 20000, AU32},
                                                                         {-6000, -1500, 14000, 4 * AU32 / 32},
                                                                         {12000, 6000, -8000, AU32},
                                                                         {4000, -4000, 4000, AU32 / 16},
                                                                         {22000, 0, 2000, AU32},
                                                                         {-10000, 3000, -12000, AU32},
                                                                         {8000, 9000, 16000, AU32},
                                                                         {2000, -7000, -3000, AU32}}),
                                            formation("Pinpoint", {{0, 0, 0, AU32}}, 1)}),
                            "Aria Voss");
        view_ = editor.findChild<FormationViewport*>(QStringLiteral("scanner"));
        // A fatal assertion leaves its function with a bare return, which a function returning a
        // reference cannot have, hence the lambda. A timeout ends only the lambda.
        [&] { ASSERT_EVENTUALLY(view_->view_bounds()->width > 0); }();
        return editor;
    }

    // Projects with the bounds and camera of this moment and rounds to a whole pixel, so ask again
    // once the view is resized or turned. The index must be below the selected formation's number
    // of probes.
    QPoint probe_point(const FormationEditor& editor, std::size_t index) const
    {
        const auto& probes = editor.document().selected_formation()->probes;
        const auto at = make_projection(*view_->view_bounds(), view_->camera(), probes).project(probes[index]);
        return QPointF(at.x, at.y).toPoint();
    }

    FormationViewport* view_ = nullptr;
};

TEST_P(FormationViewportScreenshots, EditorWithSelectedAndHoveredProbesAndTheTopView)
{
    auto& editor = open_off_centre();
    QTest::mouseClick(view_, Qt::LeftButton, {}, probe_point(editor, 1));
    // Holds only if the click hit probe 1, so it also checks probe_point against the view's own
    // hit test.
    ASSERT_EQ(editor.document().selected_probe(), 1u);
    testing::move_pointer(*view_, probe_point(editor, 2));
    ASSERT_EQ(editor.document().hovered_probe(), 2u);
    testing::save_screenshot(*editor.window(), screenshot_path("formation-editor", GetParam()));

    auto& top = *view_->findChild<QWidget*>(QStringLiteral("views"))->findChild<QPushButton*>(QStringLiteral("0"));
    QTest::mouseClick(&top, Qt::LeftButton);
    ASSERT_EVENTUALLY(top.property("selected").toBool());
    testing::save_screenshot(*view_, screenshot_path("formation-viewport-top", GetParam()));
}

// A probe selected at the view's right edge: its label is drawn on its left, whole.
TEST_P(FormationViewportScreenshots, AProbeLabelledAtTheRightEdge)
{
    auto& editor = open(account("100", {formation("Wide", {{565000000, 0, 0, AU32}, {-565000000, 0, 0, AU32}})}));
    view_ = editor.findChild<FormationViewport*>(QStringLiteral("scanner"));
    ASSERT_EVENTUALLY(view_->view_bounds()->width > 0);
    // Which probe lies further right depends on the camera, so the projected x values decide:
    // probe 0 if its x is greater, otherwise probe 1.
    editor.document().toggle_probe_selected(probe_point(editor, 0).x() > probe_point(editor, 1).x() ? 0 : 1);
    testing::save_screenshot(*view_, screenshot_path("formation-viewport-right-edge-label", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Looks, FormationViewportScreenshots, ::testing::ValuesIn(testing::LOOKS), testing::look_name);

} // namespace
} // namespace corvel
