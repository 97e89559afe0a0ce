/*
 * Tests the formation editor's 3D probe view in two layers. The first tests call the pure
 * functions directly: picking, ring labels, painting into an image, camera animation and wheel
 * arithmetic. The fixture tests then open a real editor and send pointer, wheel and language
 * events to its view. They read the results back from the document, which holds selection and
 * hover, and from the view, which holds the camera. Probe positions on screen come from the bounds
 * left by the last paint, so a view must have been painted before a test can aim at a probe.
 */
#include "corvel/tests/testing/eventually.hpp"
#include "corvel/tests/testing/formation_editor_fixture.hpp"
#include "corvel/tests/testing/laid_out_apart.hpp"
#include "corvel/tests/testing/pointer_events.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/screen_areas.hpp"
#include "formation_editor/scanner_painter.hpp"
#include "formation_editor/scanner_projection.hpp"
#include "formation_editor/units.hpp"
#include "formation_editor/view_camera.hpp"
#include "formation_editor/viewport.hpp"
#include "ui/theme.hpp"
#include "ui/wheel_delta.hpp"

#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace corvel::formation_editor {
namespace {

using corvel_core::StoredFormation;
using corvel_core::testing::formation;
using testing::METRES_PER_AU;
using ui::wheel_pixels;

// Stored formations are in metres: a coordinate of 1000 is one kilometre, while Probe and the
// projection work in kilometres. This fourth value of a stored probe must therefore be in metres
// as well.
constexpr double AU32 = 32 * METRES_PER_AU;
constexpr double PI = std::numbers::pi;
constexpr double HALF_PI = std::numbers::pi / 2;
// NaN compares unequal to everything, itself included, so the tests only feed it in and expect an
// ordinary value, an index or nullopt back.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// "Three" holds three probes, "One" a single one.
std::vector<StoredFormation> two_formations()
{
    // Each probe of "Three" sits on its own axis, so the three land on different spots from the
    // home camera. "One" has only index 0, which lets tests switch to a formation where index 2
    // does not exist.
    return {formation("Three", {{1000, 0, 0, AU32}, {0, 2000, 0, AU32}, {0, 0, 3000, AU32}}),
            formation("One", {{4000, 0, 0, AU32}}, 1)};
}

// A 400 px square canvas looking north (yaw 0, pitch 0): a probe lands at (200 + x·s, 200 − y·s) with
// s = 160 / extent px per km, and its depth is z.
ScannerProjection looking_north(const std::vector<Probe>& probes, ViewBounds bounds = {0, 0, 400, 400})
{
    return make_projection(bounds, ViewCamera{0, 0, 1}, probes);
}

// The fourth member is a fixed 1, because these tests vary positions only.
Probe at(double x, double y, double z)
{
    return {x, y, z, 1};
}

// Picking weighs two things: whether the pointer is within reach of a probe's disc, and then which
// candidate is nearest to the viewer. With yaw and pitch 0 the depth is z itself, so a larger z
// means nearer.
TEST(ProbePicking, DeepestWinsTiesGoToTheLaterProbeAndTheEdgeCounts)
{
    struct Case {
        const char* what;
        std::vector<Probe> probes;
        float x;
        float y;
        std::optional<std::size_t> expected;
    };
    // Extent 1 gives s = 160, so a probe at x = 0.5 lands at 200 + 80 = 280. The disc's 4.5 px
    // plus 5 px make a reach of 9.5, so a pointer at 209.5 still hits and one at 209.6 misses. The
    // NaN rows keep their probe in the list, so the expected index counts it too.
    const Case cases[] = {
        {"no probes", {}, 200, 200, std::nullopt},
        {"the nearer of two on one spot", {at(0, 0, 1), at(0, 0, -1)}, 200, 200, 0},
        {"the nearer, listed second", {at(0, 0, -1), at(0, 0, 1)}, 200, 200, 1},
        {"equal depth: the later, drawn on top", {at(0, 0, 0), at(0, 0, 0)}, 200, 200, 1},
        // Extent 1, depth 0: the disc is 4.5 px, the reach 5 px more.
        {"exactly at the reach", {at(0, 0, 0)}, 209.5f, 200, 0},
        {"just past it", {at(0, 0, 0)}, 209.6f, 200, std::nullopt},
        {"one probe off the origin", {at(0, 0, 0), at(0.5, 0, 0)}, 280, 200, 1},
        {"a probe without a position is never hit", {at(NaN, 0, 0), at(0, 0, 0)}, 200, 200, 1},
        {"a NaN depth does not outrank a real one", {at(0, 0, 0), at(0, 0, NaN)}, 200, 200, 0},
    };
    // The same probes go to the projection and to the picker: the extent that sets the scale comes
    // from them, and the returned index refers to that list.
    for (const auto& c : cases)
        EXPECT_EQ(pick_probe(looking_north(c.probes), c.probes, c.x, c.y), c.expected) << c.what;
}

// With no size the scale is 0, so even a probe at (500, 300) projects onto the centre, here (0,
// 0). The disc shrinks to nothing as well, and only the constant 5 px of reach remains: 5 hits and
// 5.1 misses.
TEST(ProbePicking, AZeroSizeCanvasHitsOnlyNearItsCentre)
{
    const std::vector<Probe> probes{at(500, 300, 0)};
    const auto projection = looking_north(probes, {0, 0, 0, 0});
    EXPECT_EQ(projection.pixel_factor, 0.0f);
    EXPECT_EQ(pick_probe(projection, probes, 5, 0), 0u);
    EXPECT_EQ(pick_probe(projection, probes, 0, -5), 0u);
    EXPECT_EQ(pick_probe(projection, probes, 5.1f, 0), std::nullopt);
}

// Follows the chain from extent to grid step to ring radii to label text. Three rings come out, at
// one, two and three steps.
TEST(ScannerGrid, RingLabelsFollowTheExtent)
{
    const auto labels = [](double extent) {
        QStringList texts;
        for (const double radius : ring_radii(grid_step(extent)))
            texts << format_distance(radius);
        return texts;
    };
    EXPECT_EQ(labels(formation_extent({})), (QStringList{"1 km", "2 km", "3 km"}));
    // The labels round to whole kilometres, so 2.5 reads as 3 and 7.5 as 8 although the rings are
    // evenly spaced.
    EXPECT_EQ(labels(7.5), (QStringList{"3 km", "5 km", "8 km"})); // rings at 2.5, 5 and 7.5 km
    EXPECT_EQ(labels(10), (QStringList{"5 km", "10 km", "15 km"}));
    // The step is still a round number of kilometres, not of AU: 500 million km is about 3.34 AU,
    // and three steps make 10.03 AU.
    EXPECT_EQ(labels(10 * AU_KM), (QStringList{"3.34 AU", "6.68 AU", "10.03 AU"}));
    // A lone probe on the origin has no spread, yet the extent stays at 1, so dividing by it to
    // get the scale is defined.
    EXPECT_EQ(formation_extent({at(0, 0, 0)}), 1.0);
    // The extent is the largest absolute coordinate on any axis, so -7.5 counts as 7.5. The NaN
    // beside it is passed over and does not spoil the result.
    EXPECT_EQ(formation_extent({at(-7.5, 2, NaN), at(1, 0, 3)}), 7.5);
}

// Qt's warnings while it lives.
class QtWarnings {
public:
    // Installing a handler returns the one it replaces, which is kept so that the destructor can
    // put it back. Objects of this class must therefore end in the reverse order of their
    // creation.
    QtWarnings() { previous_ = qInstallMessageHandler(&QtWarnings::record); }
    ~QtWarnings() { qInstallMessageHandler(previous_); }
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;

    // The list is static because Qt takes a plain function pointer as its handler, which cannot
    // carry an object. It outlives each instance, so a test has to clear it before it starts
    // recording.
    static QStringList& texts()
    {
        static QStringList recorded;
        return recorded;
    }

private:
    // Messages of any severity are recorded, and none is passed on to the previous handler while
    // this one is installed.
    static void record(QtMsgType, const QMessageLogContext&, const QString& text) { texts() << text; }

    QtMessageHandler previous_;
};

TEST(ScannerDrawing, ProbesTooFarForTheViewAreLeftOutAndTheRestDrawn)
{
    constexpr double INF = std::numeric_limits<double>::infinity();
    // Finite, so a check for infinity or NaN lets it through, but squaring it or adding three of
    // it overflows.
    constexpr double HUGE_KM = std::numeric_limits<double>::max() / 2;
    // Infinite coordinates are skipped one by one, not with their whole probe: the second probe
    // still contributes its z of 5, which beats the 3 of the last.
    EXPECT_EQ(formation_extent({at(INF, 0, 0), at(0, -INF, 5), at(3, 0, 0)}), 5.0) << "infinities pass over";

    // Each beside an ordinary probe, selected so its label is drawn too.
    const std::vector<std::vector<Probe>> formations{
        {at(INF, 0, 0), at(1000, 0, 0)},
        {at(NaN, NaN, NaN), at(1000, 0, 0)},
        {at(HUGE_KM, HUGE_KM, -HUGE_KM), at(1000, 0, 0)},
    };
    for (const auto& probes : formations) {
        // Each formation is painted twice, once with the far probe selected and the ordinary one
        // hovered, and once the other way round, so both kinds of highlight meet the extreme
        // coordinates.
        for (const std::size_t selected : {0, 1}) {
            SCOPED_TRACE(::testing::PrintToString(probes[0].x) + " selected " + std::to_string(selected));
            QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::gray);
            // Installed before the painter exists, so a complaint from starting or ending the
            // painting is caught too.
            QtWarnings warnings;
            QtWarnings::texts().clear();
            {
                // The inner scope ends the painter before the image is read, and before the
                // recorded warnings are compared.
                QPainter painter(&image);
                ScannerPaintInput input;
                input.formation = Formation{"Far", probes};
                input.selected_probe = selected;
                input.hovered_probe = 1 - selected;
                input.launch_caption = QStringLiteral("launch center");
                paint_scanner(painter, {0, 0, 300, 200}, input);
            }
            EXPECT_EQ(QtWarnings::texts(), QStringList());
            // Counts the pixels that differ from the gray fill. An absence of warnings alone would
            // also fit a painter that gave up early and drew nothing.
            int lit = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    lit += image.pixel(x, y) != QColor(Qt::gray).rgba() ? 1 : 0;
            EXPECT_GT(lit, 1000) << "the grid and axes are drawn";
        }
    }
}

// The comparisons are exact on purpose. A preset's chip lights only when the camera equals the
// preset to the last bit, so the final step has to land on the target and not merely close to it.
TEST(ViewCameraRules, AnAnimationEndsOnThePresetWhenItLayWithinHalfATurn)
{
    struct Case {
        const char* what;
        ViewCamera start;
        ViewCamera target;
        ViewCamera expected;
    };
    // Top is yaw π and pitch π/2, here at zoom 1. From yaw -1 the direct way would be π + 1, more
    // than half a turn, so the camera goes the other way by π - 1 and ends at -π.
    const auto top = preset_camera(ViewPreset::Top, 1.0);
    const Case cases[] = {
        // 0.4 + (π/2 − 0.4 + 0.95) misses π/2 by one unit in the last place.
        {"after an orbit 95 px up", {0.6, 0.4 - 95 * 0.01, 1}, top, top},
        {"from home", HOME_CAMERA, top, top},
        {"from yaw −1, more than half a turn: the same view, whole turns off", {-1, 0, 1}, top, {-PI, HALF_PI, 1}},
        {"a difference of exactly π", {0, 0, 1}, {PI, 0, 1}, {PI, 0, 1}},
        {"zoom and pitch land on the target", {0.6, 0.4, 2.5}, {0.6, 0.1, 0.3}, {0.6, 0.1, 0.3}},
    };
    for (const auto& c : cases) {
        // Passing the last step through the ease checks both together: the ease has to reach a
        // full 1 there for the camera to arrive.
        const auto end = camera_at(c.start, c.target, camera_ease(CAMERA_STEPS));
        EXPECT_EQ(end.yaw, c.expected.yaw) << c.what;
        EXPECT_EQ(end.pitch, c.expected.pitch) << c.what;
        EXPECT_EQ(end.zoom, c.expected.zoom) << c.what;
    }
    // The same start as the first case, now through the function that decides which chip lights.
    // The camera that ends on -π looks the same as Top but is not reported as Top.
    EXPECT_EQ(current_view_preset(camera_at({0.6, 0.4 - 0.95, 1}, top, 1.0)), ViewPreset::Top);
    EXPECT_EQ(current_view_preset(camera_at({-1, 0, 1}, top, 1.0)), std::nullopt);
    // A difference of exactly +π turns by +π, one of −π by −π.
    EXPECT_EQ(camera_at({0, 0, 1}, {PI, 0, 1}, 0.5).yaw, PI / 2);
    // Half a turn is equally far both ways, so the sign of the difference decides the direction.
    // That makes the result at midway π/2 or -π/2 and never a matter of rounding.
    EXPECT_EQ(camera_at({0, 0, 1}, {-PI, 0, 1}, 0.5).yaw, -PI / 2);
    // The shorter way: from yaw 3 to yaw −3 through π, not back through 0.
    EXPECT_GT(camera_at({3, 0, 1}, {-3, 0, 1}, 0.5).yaw, 3.0);
    // Seven eighths has an exact binary form, so it can be compared without a tolerance.
    EXPECT_EQ(camera_ease(7), 0.875);
}

// The preset is found by exact yaw and pitch, while the zoom may be any real number, as the 3 and
// 0.2 here show. A NaN zoom matches nothing.
TEST(ViewCameraRules, PresetsAreExactAndANaNZoomShowsNone)
{
    EXPECT_EQ(current_view_preset({PI, HALF_PI, 1}), ViewPreset::Top);
    EXPECT_EQ(current_view_preset({PI, 0, 3}), ViewPreset::Front);
    EXPECT_EQ(current_view_preset({HALF_PI, 0, 0.2}), ViewPreset::Side);
    EXPECT_EQ(current_view_preset({PI, HALF_PI, NaN}), std::nullopt);
    // One whole turn further is the same view, but the yaw is not reduced before it is compared,
    // so no preset is reported.
    EXPECT_EQ(current_view_preset({PI + 2 * PI, HALF_PI, 1}), std::nullopt);
    EXPECT_EQ(current_view_preset(HOME_CAMERA), std::nullopt);
}

// A pixel delta wins over the angle. Without one, an angle of 120 counts as one line of the given
// height, so 60 with lines of 20 px gives 10 and -360 gives -60.
TEST(ViewCameraRules, WheelTurnsInPixelsOrLines)
{
    EXPECT_EQ(wheel_pixels({0, 20}, {0, 120}, 17), 20); // a pixel delta as it comes
    EXPECT_EQ(wheel_pixels({}, {0, 120}, 20), 20);      // one line of 20 px
    EXPECT_EQ(wheel_pixels({}, {0, -360}, 20), -60);
    EXPECT_EQ(wheel_pixels({}, {0, 60}, 20), 10);
    // Zoom grows exponentially with the pixels, by 0.004 per pixel: 20 px give exp(0.08). Equal
    // turns up and down thus cancel out, and the zoom cannot reach zero or go negative.
    EXPECT_EQ(zoomed({0, 0, 1}, 20).zoom, std::exp(0.08));
    // 2000 px would multiply the zoom by e to the 8th; the result is held to the range from 0.2 to
    // 4.
    EXPECT_EQ(zoomed({0, 0, 3.9}, 2000).zoom, 4.0);
    EXPECT_EQ(zoomed({0, 0, 0.25}, -2000).zoom, 0.2);
}

class FormationViewportTest : public testing::FormationEditorFixture {
protected:
    // Opens the editor on `formations` and waits until its view has been painted.
    FormationEditor& open_with(std::vector<StoredFormation> formations)
    {
        // The stored list is moved into the account, and the editor comes back by reference from
        // the fixture.
        auto& editor = open(account("100", std::move(formations)));
        view_ = editor.findChild<FormationViewport*>(QStringLiteral("scanner"));
        // A function that returns a value cannot use ASSERT, which returns without one. Throwing
        // ends the test here, before a null view is used.
        if (view_ == nullptr)
            throw std::runtime_error("no viewport");
        // The lambda gives ASSERT_EVENTUALLY the void function it needs. A failure leaves only the
        // lambda, so the caller carries on with the failure already recorded. A width above 0
        // shows that a paint has left its bounds.
        [&] { ASSERT_EVENTUALLY(view_->view_bounds()->width > 0); }();
        return editor;
    }

    // Where probe `index` of the selected formation is drawn now.
    QPoint probe_point(const FormationEditor& editor, std::size_t index) const
    {
        // The projection is rebuilt from the view's present bounds and camera, so a point goes
        // stale as soon as the camera, the size or the formation changes. Ask for it again after
        // such a change.
        testing::run_queued_events(); // the repaint after the last change
        const auto& probes = editor.document().selected_formation()->probes;
        const auto point = make_projection(*view_->view_bounds(), view_->camera(), probes).project(probes[index]);
        return QPointF(point.x, point.y).toPoint();
    }

    // Near the left edge and a little below the middle. The tests that orbit or double-click rely
    // on no probe lying within reach of it.
    QPoint empty_spot() const { return {20, view_->height() / 2 + 40}; }

    // The chips are named by their index: 0 is Top, 1 is Front and 2 is Side, the same numbers
    // view_preset_picked takes.
    QPushButton& view_chip(int index) const
    {
        return *view_->findChild<QWidget*>(QStringLiteral("views"))->findChild<QPushButton*>(QString::number(index));
    }

    // Sends the event directly, so the zoom has already changed when this returns. Passing both
    // deltas imitates a touchpad, and an empty pixel delta a plain wheel.
    void wheel(QPoint pixels, QPoint angle) const
    {
        QWheelEvent event(QPointF(empty_spot()), view_->mapToGlobal(QPointF(empty_spot())), pixels, angle, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view_, &event);
    }

    // Not owned: the view belongs to the editor's widget tree, so it must not be used once that
    // window has closed.
    FormationViewport* view_ = nullptr;
};

TEST_F(FormationViewportTest, SelectionTogglesAndHoverFollowsTheRowsEnteredAndLeft)
{
    auto& editor = open_with(two_formations());
    // Counts the document's signals, to tell a real change from a call that leaves everything as
    // it was.
    QSignalSpy changes(&editor.document(), &FormationDocument::changed);

    // Toggling another index moves the selection, and toggling the selected one clears it. At most
    // one probe is selected, and each of the three calls signals once.
    editor.document().toggle_probe_selected(2);
    EXPECT_EQ(editor.document().selected_probe(), 2u);
    editor.document().toggle_probe_selected(1);
    EXPECT_EQ(editor.document().selected_probe(), 1u);
    editor.document().toggle_probe_selected(1);
    EXPECT_FALSE(editor.document().selected_probe());
    EXPECT_EQ(changes.size(), 3);

    // Entering row 2 and leaving row 1, in either order, ends with row 2 lit.
    editor.document().hover_probe_row(1, true);
    editor.document().hover_probe_row(2, true);
    editor.document().hover_probe_row(1, false);
    EXPECT_EQ(editor.document().hovered_probe(), 2u);
    // The other order of events: row 1 is left before row 2 is entered. Leaving clears the hover
    // only when the row left is the one lit, which is what lets both orders end the same way.
    editor.document().hover_probe_row(1, true);
    editor.document().hover_probe_row(1, false);
    editor.document().hover_probe_row(2, true);
    EXPECT_EQ(editor.document().hovered_probe(), 2u);
    changes.clear();
    editor.document().set_hovered_probe(2); // no change, no redraw
    editor.document().hover_probe_row(0, false);
    EXPECT_EQ(changes.size(), 0);
    editor.document().set_hovered_probe(std::nullopt);
    EXPECT_FALSE(editor.document().hovered_probe());
    EXPECT_EQ(changes.size(), 1);

    // Neither is an undoable edit, and both end with a formation too small to hold them.
    EXPECT_TRUE(editor.document().history().undo_entries().empty());
    // Index 2 exists in "Three" but not in "One", so both marks have to be gone after the switch
    // and must not point past the end of the probe list.
    editor.document().toggle_probe_selected(2);
    editor.document().set_hovered_probe(2);
    editor.document().select_formation(1);
    EXPECT_FALSE(editor.document().selected_probe());
    EXPECT_FALSE(editor.document().hovered_probe());
}

TEST_F(FormationViewportTest, AClickOnAProbeTogglesItAndHoverLightsIt)
{
    auto& editor = open_with(two_formations());
    // The painter leaves the view's own rectangle, in the coordinates its pointer events carry.
    EXPECT_EQ(*view_->view_bounds(),
              (ViewBounds{0, 0, static_cast<float>(view_->width()), static_cast<float>(view_->height())}));
    // Taken once and reused for the clicks below, which is fine because a hit leaves the camera
    // where it is.
    const auto probe = probe_point(editor, 2);
    QTest::mouseClick(view_, Qt::LeftButton, {}, probe);
    EXPECT_EQ(editor.document().selected_probe(), 2u);
    // The click gives the keyboard focus to the editor, not to the view inside it.
    EXPECT_TRUE(editor.hasFocus());
    EXPECT_TRUE(!view_->orbiting()); // a hit starts no orbit
    QTest::mouseClick(view_, Qt::LeftButton, {}, probe);
    EXPECT_FALSE(editor.document().selected_probe());
    // A double click on a probe toggles it twice and leaves the camera alone.
    QTest::mouseDClick(view_, Qt::LeftButton, {}, probe);
    QTest::qWait(60); // nothing to wait for: a camera step the clicks started wrongly would come meanwhile
    EXPECT_EQ(view_->camera(), HOME_CAMERA);

    // The point is computed anew for each probe, and the cursor shape is checked along with the
    // hover because both follow from the same pick.
    testing::move_pointer(*view_, probe_point(editor, 0));
    EXPECT_EQ(editor.document().hovered_probe(), 0u);
    EXPECT_EQ(view_->cursor().shape(), Qt::PointingHandCursor);
    testing::move_pointer(*view_, empty_spot());
    EXPECT_FALSE(editor.document().hovered_probe());
    EXPECT_EQ(view_->cursor().shape(), Qt::OpenHandCursor);
    testing::move_pointer(*view_, probe_point(editor, 1));
    EXPECT_EQ(editor.document().hovered_probe(), 1u);
    // Sent by hand, as no real pointer leaves the view. Without handling it the last probe would
    // stay lit.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view_, &leave);
    EXPECT_FALSE(editor.document().hovered_probe());
    EXPECT_TRUE(editor.document().history().undo_entries().empty());
}

TEST_F(FormationViewportTest, DraggingEmptySpaceOrbitsUntilTheReleaseAlsoOutsideTheWindow)
{
    auto& editor = open_with(two_formations());
    const auto start = empty_spot();
    QTest::mousePress(view_, Qt::LeftButton, {}, start);
    EXPECT_TRUE(view_->orbiting());
    EXPECT_EQ(view_->cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseMove(view_, start + QPoint(100, 0));
    EXPECT_EQ(view_->camera().yaw, 0.6 + 1.0); // 100 px, one radian
    EXPECT_EQ(view_->camera().pitch, 0.4);
    // The drag adds up movements of 0.01 radians per pixel. The expected value repeats the same
    // additions in the same order, since a comparison of doubles without tolerance would notice a
    // different rounding.
    QTest::mouseMove(view_, start + QPoint(70, 0));
    EXPECT_EQ(view_->camera().yaw, 0.6 + 1.0 - 30 * 0.01);
    // Over a probe during the drag nothing lights up.
    QTest::mouseMove(view_, probe_point(editor, 0));
    EXPECT_FALSE(editor.document().hovered_probe());
    // Dragging down raises the pitch, and a pointer this far below would turn it well past the
    // vertical. It stops exactly at π/2.
    QTest::mouseMove(view_, QPoint(start.x(), 2000));
    EXPECT_EQ(view_->camera().pitch, HALF_PI);

    // The release comes to the view that took the press, wherever the pointer is.
    QTest::mouseRelease(view_, Qt::LeftButton, {},
                        view_->mapFromGlobal(editor.window()->geometry().bottomRight() + QPoint(300, 300)));
    EXPECT_TRUE(!view_->orbiting());
    // A movement after the release must change nothing, which shows that the drag really ended and
    // not only its flag.
    const auto after = view_->camera();
    QTest::mouseMove(view_, start);
    EXPECT_EQ(view_->camera(), after);
    EXPECT_TRUE(editor.document().history().undo_entries().empty());
}

TEST_F(FormationViewportTest, TheWheelZoomsWithinItsBounds)
{
    (void)open_with(two_formations());
    auto& zoom = *view_->findChild<QLabel*>(QStringLiteral("viewport-zoom"));
    EXPECT_EQ(zoom.text(), QStringLiteral("Zoom 100%"));
    // Both deltas are given and the pixel delta counts: 20 px give exp(0.08), about 1.083, shown
    // as 108%.
    wheel({0, 20}, {0, 120});
    EXPECT_EQ(view_->camera().zoom, std::exp(0.08));
    EXPECT_EQ(zoom.text(), QStringLiteral("Zoom 108%"));
    // Without a pixel delta, lines of the view's line height.
    const double line = QFontMetricsF(view_->font()).lineSpacing();
    wheel({}, {0, -120});
    // One line down multiplies the zoom already reached. Two rounded factors may differ in the
    // last bits from what the view computed, so this comparison allows a small tolerance, unlike
    // the others.
    EXPECT_DOUBLE_EQ(view_->camera().zoom, std::exp(0.08) * std::exp(-line * 0.004));
    // Each turn multiplies by exp(0.4), so 60 turns go far past the limit. The way back from 4 to
    // 0.2 needs only 8 of the 60, which shows that the surplus above the limit was not stored up.
    for (int turn = 0; turn < 60; ++turn)
        wheel({0, 100}, {});
    EXPECT_EQ(view_->camera().zoom, 4.0);
    EXPECT_EQ(zoom.text(), QStringLiteral("Zoom 400%"));
    for (int turn = 0; turn < 60; ++turn)
        wheel({0, -100}, {});
    EXPECT_EQ(view_->camera().zoom, 0.2);
    EXPECT_EQ(zoom.text(), QStringLiteral("Zoom 20%"));
}

TEST_F(FormationViewportTest, ResetAndADoubleClickOnEmptySpaceAnimateHome)
{
    (void)open_with(two_formations());
    const auto start = empty_spot();
    // From home this leads to a yaw of 0.6 + 1.3, a pitch of 0.4 - 0.7 and a zoom of exp(0.2), so
    // the animation has to bring back all three values.
    const auto orbit_away = [&] {
        QTest::mousePress(view_, Qt::LeftButton, {}, start);
        QTest::mouseMove(view_, start + QPoint(130, -70));
        QTest::mouseRelease(view_, Qt::LeftButton, {}, start + QPoint(130, -70));
        wheel({0, 50}, {});
        ASSERT_NE(view_->camera(), HOME_CAMERA);
    };

    orbit_away();
    // Created after the orbit, so that only the animation's own steps are counted.
    QSignalSpy steps(view_, &FormationViewport::camera_changed);
    QTest::mouseClick(view_->findChild<QToolButton*>(QStringLiteral("view-reset")), Qt::LeftButton);
    EXPECT_NE(view_->camera(), HOME_CAMERA); // the first step comes 16 ms later
    ASSERT_EVENTUALLY_EQ(view_->camera(), HOME_CAMERA);
    QTest::qWait(100); // nothing to wait for: a step after the last would come meanwhile
    // One signal per step, neither fewer nor more: a timer that ran on after arriving would raise
    // the count during the wait.
    EXPECT_EQ(steps.size(), CAMERA_STEPS);

    orbit_away();
    QTest::mouseDClick(view_, Qt::LeftButton, {}, start);
    ASSERT_EVENTUALLY_EQ(view_->camera(), HOME_CAMERA);
    // A third press in a row is a plain press: an orbit.
    QTest::mousePress(view_, Qt::LeftButton, {}, start);
    EXPECT_TRUE(view_->orbiting());
    QTest::mouseRelease(view_, Qt::LeftButton, {}, start);
}

TEST_F(FormationViewportTest, TopLightsItsChipWhenDoneAlsoAfterAnOrbitWithinHalfATurn)
{
    auto& editor = open_with(two_formations());
    // The home camera is none of the presets, so the three chips start unlit.
    for (int index = 0; index < 3; ++index)
        EXPECT_FALSE(view_chip(index).property("selected").toBool());
    // Up by 95 px: the pitch that a plain linear last step misses.
    const auto start = empty_spot();
    QTest::mousePress(view_, Qt::LeftButton, {}, start);
    QTest::mouseMove(view_, start + QPoint(0, -95));
    QTest::mouseRelease(view_, Qt::LeftButton, {}, start + QPoint(0, -95));

    QTest::mouseClick(&view_chip(0), Qt::LeftButton);
    ASSERT_EVENTUALLY(view_chip(0).property("selected").toBool());
    EXPECT_EQ(view_->camera(), preset_camera(ViewPreset::Top, 1.0));
    EXPECT_FALSE(view_chip(1).property("selected").toBool());

    // Front, Side and Reset keep the zoom; Side's chip lights alone.
    wheel({0, 25}, {});
    // Read back from the view, so that the exact comparison below uses the very value it holds.
    const double zoom = view_->camera().zoom;
    QTest::mouseClick(&view_chip(2), Qt::LeftButton);
    ASSERT_EVENTUALLY(view_chip(2).property("selected").toBool());
    EXPECT_EQ(view_->camera(), preset_camera(ViewPreset::Side, zoom));
    EXPECT_FALSE(view_chip(0).property("selected").toBool());
    EXPECT_TRUE(editor.document().history().undo_entries().empty());
}

TEST_F(FormationViewportTest, FrontDuringTopsAnimationTurnsFromWhereTheCameraIs)
{
    (void)open_with(two_formations());
    std::vector<ViewCamera> shown;
    QObject::connect(view_, &FormationViewport::camera_changed, view_, [&] { shown.push_back(view_->camera()); });
    // Called directly, without the chip, so that the second pick can follow at once after enough
    // steps have been seen.
    view_->view_preset_picked(0);
    ASSERT_EVENTUALLY(shown.size() >= 3);
    // No events run between reading this and picking Front, so it is exactly the camera from which
    // the new animation starts.
    const auto midway = view_->camera();
    shown.clear();
    view_->view_preset_picked(1);
    const auto front = preset_camera(ViewPreset::Front, 1.0);
    ASSERT_EVENTUALLY_EQ(view_->camera(), front);
    QTest::qWait(100); // nothing to wait for: a step of Top's would come meanwhile
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(CAMERA_STEPS)); // Top's remaining steps never came
    // The new animation begins at its own first step from the midway camera. It neither jumps back
    // to the old start nor continues the old count.
    EXPECT_EQ(shown.front(), camera_at(midway, front, camera_ease(1)));
    // Front has pitch 0 and Top π/2, so a leftover step of Top's would show up as a pitch above
    // the midway one.
    for (const auto& camera : shown)
        EXPECT_LE(camera.pitch, midway.pitch); // never on towards Top
    EXPECT_EQ(shown.back(), front);
}

TEST_F(FormationViewportTest, ClosingTheWindowStopsTheAnimation)
{
    auto& editor = open_with(two_formations());
    // Becomes null when the editor is destroyed, which makes the deletion visible without touching
    // the object itself.
    QPointer<FormationEditor> alive(&editor);
    view_->reset_view();
    // Replaces the reset just begun, so the window closes with an animation under way. Nothing may
    // reach for the view after it is gone.
    view_->view_preset_picked(0);
    editor.window()->close();
    ASSERT_EVENTUALLY(alive.isNull());
}

// The view's overlays keep apart at every size, down to a small logical screen (800 x 500: 1600 x 1000 at scale 2),
// where the side panes give way: a long name is elided clear of the view chips, the hint wraps whole.
TEST_F(FormationViewportTest, ItsOverlaysKeepApartAndALongNameIsElidedClearOfTheChips)
{
    const std::string long_name = "Wormhole chain sweep across the whole constellation of Aridia";
    // A new account for each round, from 100 to 105, so that no round meets the editor of an
    // earlier one.
    int account_id = 100;
    for (const char* locale : {"en", "zh-CN"}) {
        for (const QRect screen : {QRect(0, 0, 800, 500), QRect(0, 0, 1280, 680), QRect(0, 0, 1600, 960)}) {
            SCOPED_TRACE(std::string(locale) + " " + std::to_string(screen.width()));
            // Set before the editor opens, so its texts are built in this language and the layout
            // has to fit their real widths.
            i18n::set_current_locale(locale);
            // In force until the end of the round, so it has to be created before the window is
            // opened and sized.
            const testing::ScopedScreenArea area(screen);
            auto& editor = open(account(std::to_string(account_id++), {formation(long_name, {{1000, 0, 0, AU32}})}));
            view_ = editor.findChild<FormationViewport*>(QStringLiteral("scanner"));
            ASSERT_NE(view_, nullptr);
            QApplication::processEvents();
            EXPECT_TRUE(screen.contains(editor.window()->geometry()));
            EXPECT_GE(view_->width(), 300) << "the side panes give way";
            const auto& name = *view_->findChild<QLabel*>(QStringLiteral("viewport-formation-name"));
            EXPECT_NE(name.text(), QString::fromStdString(long_name));
            EXPECT_TRUE(name.text().endsWith(QChar(0x2026))) << name.text().toStdString();
            // The label shows a shortened text, so the tooltip is where the full name can still be
            // read.
            EXPECT_EQ(name.toolTip(), QString::fromStdString(long_name));
            testing::expect_nothing_over_anything(*view_);
            testing::expect_nothing_over_anything(*editor.window()->findChild<QWidget*>("formation-toolbar"));
            // Closed and its events processed within the round, before the screen area is given
            // back and the next editor opens.
            editor.window()->close();
            QApplication::processEvents();
        }
    }
    // The locale is global state: left at zh-CN it would change the texts that later tests
    // compare.
    i18n::set_current_locale("en");
}

// A selected probe near the view's right edge is labelled on its left, whole and inside the view, as the view's
// picture shows.
TEST_F(FormationViewportTest, AProbesLabelIsDrawnWholeInsideTheView)
{
    // 565 000 km west and east of the centre: at the grid's edges.
    auto& editor = open_with({formation("Wide", {{565000000, 0, 0, AU32}, {-565000000, 0, 0, AU32}})});
    // Which of the two lands on the right depends on the camera's yaw, so it is worked out from
    // the projection and not assumed.
    const std::size_t right = probe_point(editor, 0).x() > probe_point(editor, 1).x() ? 0 : 1;
    editor.document().toggle_probe_selected(right);
    const auto point = probe_point(editor, right);
    const auto& probe = editor.document().selected_formation()->probes[right];
    const auto& bounds = *view_->view_bounds();
    const auto projection = make_projection(bounds, view_->camera(), editor.document().selected_formation()->probes);
    const double pf = projection.pixel_factor;
    const double radius = projection.marker_radius(projection.project(probe).depth);
    // Rebuilds the label's font at the view's scale, to learn how wide the whole text has to be.
    // It must match what the painter uses, or the measured width means nothing.
    auto font = ui::monospace_font(1);
    font.setPixelSize(static_cast<int>(std::lround(7.5 * pf)));
    font.setWeight(QFont::Bold);
    // The number starts at 1 and is padded to two digits, so index 0 reads 01. The coordinates
    // follow in the order z, x, y.
    const auto text = QStringLiteral("%1  %2 / %3 / %4 km")
                          .arg(right + 1, 2, 10, QLatin1Char('0'))
                          .arg(format_number(probe.z), format_number(probe.x), format_number(probe.y));
    const double advance = QFontMetricsF(font).horizontalAdvance(text);
    const double view_right = bounds.x + bounds.width;
    // Makes sure the case is the intended one: placed 7 scaled pixels to the right of the disc,
    // the text would run past the view's edge.
    ASSERT_GT(point.x() + radius + 7 * pf + advance, view_right) << "no room on the probe's right, to show the fault";

    // The label's ink: the accent's blue on the probe's line, away from its disc and ring.
    const auto picture = view_->grab().toImage();
    // The grabbed picture is in device pixels and the projection in logical ones. At a ratio of 2,
    // column 300 of the picture is logical 150.
    const double ratio = picture.devicePixelRatio();
    // Starting values that the first ink found replaces. With none found, right_ink stays below
    // left, which the assertion after the loop detects.
    int left = std::numeric_limits<int>::max();
    int right_ink = -1;
    for (int x = 0; x < picture.width(); ++x) {
        // Leaves out the columns of the probe's own disc and ring, which are not part of the
        // label.
        if (std::abs(x / ratio - point.x()) <= radius + 6 * pf)
            continue;
        for (int y = static_cast<int>((point.y() - 5 * pf) * ratio); y <= (point.y() + 5 * pf) * ratio; ++y) {
            const auto colour = picture.pixelColor(x, std::clamp(y, 0, picture.height() - 1));
            // Blue well above red marks the accent colour; gray and white have nearly equal
            // channels and do not count.
            if (colour.blue() - colour.red() > 60) {
                const int logical = static_cast<int>(x / ratio);
                left = std::min(left, logical);
                right_ink = std::max(right_ink, logical);
                // One such pixel is enough to count the column, so the rest of it need not be
                // read.
                break;
            }
        }
    }
    ASSERT_GE(right_ink, left) << "no label drawn";
    EXPECT_LT(right_ink, view_right - 2) << "the label runs to the view's edge";
    EXPECT_GE(left, bounds.x);
    // The advance includes the blank margins of the first and last glyph, and the ink positions
    // are cut to whole pixels. The 4 px make up for both.
    EXPECT_GE(right_ink - left + 4, advance) << "the whole label is drawn";
}

TEST_F(FormationViewportTest, TheInformationBlockNamesTheShownFormation)
{
    auto& editor = open_with(two_formations());
    const auto text = [&](const char* id) { return view_->findChild<QLabel*>(QString::fromUtf8(id))->text(); };
    EXPECT_EQ(text("viewport-formation-name"), QStringLiteral("Three"));
    EXPECT_EQ(text("viewport-probe-count"), QStringLiteral("3/8 probes"));
    editor.document().select_formation(1);
    EXPECT_EQ(text("viewport-probe-count"), QStringLiteral("1/8 probes"));
    // Deletes the selected "One" and then the remaining "Three". The block must follow down to no
    // formation, with an empty name and a count of 0.
    editor.document().delete_formation();
    editor.document().delete_formation();
    EXPECT_EQ(text("viewport-formation-name"), QString());
    EXPECT_EQ(text("viewport-probe-count"), QStringLiteral("0/8 probes"));
    // Without a formation a press is always empty space.
    QTest::mousePress(view_, Qt::LeftButton, {}, view_->rect().center());
    // The centre is where a probe at the origin would be drawn; with no probes to hit, the press
    // there starts an orbit.
    EXPECT_TRUE(view_->orbiting());
    QTest::mouseRelease(view_, Qt::LeftButton, {}, view_->rect().center());

    i18n::set_current_locale("zh-CN");
    // Setting the locale does not itself reach the widget here. The event is sent by hand, and the
    // view must renew both its chips and its zoom label on it.
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(view_, &change);
    EXPECT_EQ(view_chip(0).text(), QStringLiteral("俯视"));
    EXPECT_EQ(text("viewport-zoom"), QStringLiteral("缩放 100%"));
}

} // namespace
} // namespace corvel::formation_editor
