/*
 * Checks the arithmetic behind the layout editor on plain values, without widgets or files:
 * converting a window's x between file and display, fitting and zooming the canvas, snapping and
 * limiting drags, and parsing typed numbers. The parts build on one another: the view's scale
 * turns canvas pixels into screen units for the snap threshold, a drag frame holds that threshold
 * with the limits and snap lines, and the drag rules apply the frame to the geometry at the press.
 * Inputs at the ends of the 64-bit range check that results stay defined where plain sums would
 * overflow.
 */
#include "layout_editor/drag_rules.hpp"
#include "layout_editor/geometry_input.hpp"
#include "layout_editor/neocom.hpp"
#include "layout_editor/view_transform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvel::layout_editor {
namespace {

constexpr auto MAX = std::numeric_limits<std::int64_t>::max();
constexpr auto MIN = std::numeric_limits<std::int64_t>::min();

// An entry whose y is fixed at 7, so that a test can tell that converting x leaves y alone.
WindowEntry at(std::int64_t x, std::int64_t width, std::int64_t screen_w, bool has_geometry = true)
{
    WindowEntry entry;
    entry.id = "bytes:w";
    entry.has_geometry = has_geometry;
    entry.x = x;
    entry.y = 7;
    entry.width = width;
    entry.height = 100;
    entry.screen_w = screen_w;
    entry.screen_h = 1080;
    return entry;
}

TEST(NeocomConversion, FlushWindowsMoveBesideTheBarAndBack)
{
    // file_x is read, shown_x is what the editor displays, and written_x is what goes back. The
    // trip is not always the identity: with the bar on the left, 48 is shown as 48 but written as
    // 0, because any window touching the bar is stored flush with the screen edge.
    struct Case {
        bool right;
        std::int64_t file_x, width, shown_x, written_x;
    };
    // With the bar on the right of a 1920 screen, 1620 + 300 = 1920 is flush, so it shows at 1620
    // - 48 = 1572 and is written back as 1620.
    const Case cases[] = {
        {false, 0, 300, 48, 0},
        {false, 48, 300, 48, 0},
        {false, 100, 300, 100, 100},
        {true, 1620, 300, 1572, 1620},
        {true, 1000, 300, 1000, 1000},
        {true, 1572, 300, 1572, 1620},
        // Damaged values: a shift that would overflow is not made, so the file gets them back unchanged.
        {true, MIN + 10, 300, MIN + 10, MIN + 10},
        {false, MAX, 300, MAX, MAX},
    };
    for (const auto& c : cases) {
        const Neocom neocom{48, c.right};
        // The damaged row gets a screen width of MIN + 310, equal to its x plus 300, so it counts
        // as flush and really reaches the shift that cannot be made.
        auto entry = at(c.file_x, c.width, c.right && c.file_x == MIN + 10 ? MIN + 310 : 1920);
        const auto shown = x_from_file(entry, neocom);
        EXPECT_EQ(shown.x, c.shown_x) << c.file_x;
        EXPECT_EQ(x_to_file(shown, neocom).x, c.written_x) << c.file_x;
        EXPECT_EQ(shown.y, 7);
    }
    // Without geometry both directions leave x alone, even at 0 and 48, where a window with
    // geometry would be shifted.
    const auto without = at(0, 300, 1920, false);
    EXPECT_EQ(x_from_file(without, {48, false}), without);
    EXPECT_EQ(x_to_file(at(48, 300, 1920, false), {48, false}).x, 48);
    // A Neocom width near the 64-bit limit on the right does not overflow either.
    const auto extreme = at(0, 300, 300);
    // 0 + 300 meets the screen width, so the window is flush, and the shift would be 0 - MIN, one
    // more than MAX.
    EXPECT_EQ(x_from_file(extreme, {MIN, true}).x, 0);
}

TEST(ViewTransform, FitCentresTheScreenWithAMargin)
{
    // A margin of 32 on either side leaves 936 x 536. The width is the tighter fit, 936 / 1920 =
    // 0.4875, and the height then takes 526.5, leaving (600 - 526.5) / 2 = 36.75 above. The origin
    // is relative to the canvas, so the 240 and 80 of the bounds don't enter it.
    const CanvasBounds bounds{240, 80, 1000, 600};
    const auto transform = view_transform(bounds, {1920, 1080}, 1.0f, {});
    EXPECT_FLOAT_EQ(transform.scale, 0.4875f);
    EXPECT_FLOAT_EQ(transform.origin.x, 32.0f);
    EXPECT_FLOAT_EQ(transform.origin.y, 36.75f);
    // Before the first layout the fit is 1 / the larger side.
    EXPECT_FLOAT_EQ(fit_scale({}, {1920, 1080}), 1.0f / 1920.0f);
}

TEST(ViewTransform, ZoomKeepsThePointUnderThePointerAndStopsAtItsLimits)
{
    const CanvasBounds bounds{240, 80, 1000, 600};
    const ScreenSize screen{1920, 1080};
    // The pointer is at (100, 100) in the canvas, (-400, -200) from its centre. Growing by 1.25
    // would push that point a quarter of the distance further out, so the pan makes up for it with
    // (100, 50).
    const auto zoomed = zoom_about(bounds, screen, {}, 1.25f, {340, 180});
    EXPECT_FLOAT_EQ(zoomed.zoom, 1.25f);
    EXPECT_NEAR(zoomed.pan.x, 100.0f, 1e-3);
    EXPECT_NEAR(zoomed.pan.y, 50.0f, 1e-3);
    const auto transform = view_transform(bounds, screen, zoomed.zoom, zoomed.pan);
    // The screen point that was under the pointer before the zoom: (100 - 32) / 0.4875 = 139.49
    // and (100 - 36.75) / 0.4875 = 129.74.
    const auto drawn = transform.to_canvas(139.49, 129.74);
    EXPECT_NEAR(drawn.x + bounds.x, 340.0f, 0.01);
    EXPECT_NEAR(drawn.y + bounds.y, 180.0f, 0.01);

    const PointF centre{bounds.x + 500, bounds.y + 300};
    EXPECT_EQ(zoom_about(bounds, screen, {}, 1.25f, centre).pan, PointF{});
    // At a limit the whole view comes back unchanged; a pan adjusted without a change of zoom
    // would make the picture drift.
    const View at_max{8.0f, {12.5f, -3.25f}};
    EXPECT_EQ(zoom_about(bounds, screen, at_max, 1.25f, {400, 300}), at_max);
    const View at_min{0.5f, {1.0f, 2.0f}};
    EXPECT_EQ(zoom_about(bounds, screen, at_min, 0.8f, {400, 300}), at_min);
    // A step that would pass a limit is cut to it: 7 * 1.25 = 8.75 becomes 8, and 0.6 * 0.8 = 0.48
    // becomes 0.5.
    EXPECT_FLOAT_EQ(zoom_about(bounds, screen, {7.0f, {}}, 1.25f, centre).zoom, 8.0f);
    EXPECT_FLOAT_EQ(zoom_about(bounds, screen, {0.6f, {}}, 0.8f, centre).zoom, 0.5f);
}

TEST(ViewTransform, WheelFactorGrowsExponentially)
{
    // The values follow exp(0.004 * delta), so equal turns up and down cancel out and 120 equals
    // six steps of 20.
    EXPECT_NEAR(wheel_zoom_factor(20), 1.0833, 1e-4);
    EXPECT_NEAR(wheel_zoom_factor(-20), 0.9231, 1e-4);
    EXPECT_NEAR(wheel_zoom_factor(120), 1.6161, 1e-4);
}

// A frame for a screen 1080 high. The limits are also the first snap lines, ahead of those passed
// in; the default 48 to 1920 is the range beside a 48 wide bar on the left.
DragFrame frame_of(std::int64_t threshold, std::vector<std::int64_t> xs = {}, std::vector<std::int64_t> ys = {},
                   std::int64_t lo = 48, std::int64_t hi = 1920)
{
    DragFrame frame{lo, hi, 1080, threshold, {lo, hi}, {0, 1080}};
    frame.xs.insert(frame.xs.end(), xs.begin(), xs.end());
    frame.ys.insert(frame.ys.end(), ys.begin(), ys.end());
    return frame;
}

TEST(Snapping, NearestLineWithinTheThresholdFirstMetWinsATie)
{
    const std::int64_t lines[] = {0, 500, 1000};
    struct Case {
        std::vector<std::int64_t> edges;
        std::int64_t threshold, offset;
    };
    // The threshold is inclusive: 492 is 8 from 500 and snaps, 491 is 9 away and doesn't. In {503,
    // 997} both edges are 3 from a line, so the first gives -3; in {496, 1003} the second is
    // nearer and wins.
    const Case cases[] = {
        {{492}, 8, 8},        {{491}, 8, 0}, {{503, 997}, 8, -3}, {{497, 1003}, 8, 3},
        {{496, 1003}, 8, -3}, {{500}, 0, 0}, {{MAX}, 8, 0},       {{MIN}, 8, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(snap_offset(c.edges, lines, c.threshold), c.offset) << c.edges.front();
    // Distances beyond 64 bits are measured exactly: only MAX - 5 is within reach.
    EXPECT_EQ(snap_offset(std::vector<std::int64_t>{5}, std::vector<std::int64_t>{MIN, MAX}, MAX), MAX - 5);
}

TEST(Snapping, ThresholdIsEightCanvasPixels)
{
    EXPECT_EQ(screen_delta(SNAP_DISTANCE_PX, 1.0f), 8);
    EXPECT_EQ(screen_delta(SNAP_DISTANCE_PX, 0.5f), 16);
    // 8 / 16 = 0.5 rounds to 1 and -1.5 to -2, so halves go away from zero; 8 / 17 falls below a
    // half and gives 0.
    EXPECT_EQ(screen_delta(SNAP_DISTANCE_PX, 16.0f), 1);
    EXPECT_EQ(screen_delta(SNAP_DISTANCE_PX, 17.0f), 0);
    EXPECT_EQ(screen_delta(-1.5f, 1.0f), -2);
    // A NaN gives 0 and a quotient beyond 64 bits stops at MAX, since converting either directly
    // to an integer would be undefined.
    EXPECT_EQ(screen_delta(std::nanf(""), 1.0f), 0);
    EXPECT_EQ(screen_delta(1e30f, 1e-10f), MAX);
}

TEST(DraggedGeometry, MovesStayWithinTheUsableRange)
{
    const Geometry start{500, 300, 300, 200};
    struct Case {
        std::int64_t dx, dy, lo, hi;
        Geometry result;
    };
    // The size never changes, so x may run from lo to hi - 300 and y from 0 to 1080 - 200 = 880.
    // The last row has to reach the same limits although 500 + MAX overflows.
    const Case cases[] = {
        {-5000, 0, 48, 1920, {48, 300, 300, 200}}, {5000, 0, 48, 1920, {1620, 300, 300, 200}},
        {-5000, 0, 0, 1872, {0, 300, 300, 200}},   {5000, 0, 0, 1872, {1572, 300, 300, 200}},
        {0, -900, 48, 1920, {500, 0, 300, 200}},   {0, 900, 48, 1920, {500, 880, 300, 200}},
        {MAX, MIN, 48, 1920, {1620, 0, 300, 200}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dragged_geometry(start, {}, c.dx, c.dy, frame_of(0, {}, {}, c.lo, c.hi)), c.result) << c.dx;
    // Wider than the usable range: it sits at the left limit.
    EXPECT_EQ(dragged_geometry({500, 0, 2000, 100}, {}, 37, 0, frame_of(0)).x, 48);
}

TEST(DraggedGeometry, MoveSnapsItsLeftEdgeBeforeItsRight)
{
    const Geometry start{600, 300, 300, 200};
    // Another window's edges at 400 and 1203: the left edge is 3 from 397, the right 3 from 1203.
    EXPECT_EQ(dragged_geometry(start, {}, 0, 0, frame_of(8, {597, 903})).x, 597);
    // After the move the edges are at 400 and 700, so only the line at 397 is near.
    EXPECT_EQ(dragged_geometry(start, {}, -200, 0, frame_of(8, {397, 903})).x, 397);
    // The left edge is 4 from 596 and the right edge 3 from 903, so the nearer right one wins and
    // x becomes 603; left goes first only on a tie.
    EXPECT_EQ(dragged_geometry(start, {}, 0, 0, frame_of(8, {596, 903})).x, 603);
    // The right edge at 908 is exactly 8 from the line at 916 and snaps; in the next check it is
    // at 907, 9 away, and stays.
    EXPECT_EQ(dragged_geometry(start, {}, 8, 0, frame_of(8, {900 + 8 + 8})).x, 616);
    EXPECT_EQ(dragged_geometry(start, {}, 7, 0, frame_of(8, {900 + 7 + 9})).x, 607);
}

TEST(DraggedGeometry, ResizeKeepsTheMinimumOnTheMovedAxisAndCrossedLimitsKeepTheLowerOne)
{
    const Geometry start{500, 300, 300, 200};
    struct Case {
        ResizeEdges edges;
        std::int64_t dx, dy;
        Geometry result;
    };
    // The edges are left, right, top, bottom, and the side opposite the dragged one stays put.
    // Pulling the left edge in by 400 stops at 700, because the right edge stays at 800 and the
    // minimum width is 100; the minimum height is 40.
    const Case cases[] = {
        {{true, false, false, false}, 400, 0, {700, 300, 100, 200}},
        {{false, true, false, false}, -400, 0, {500, 300, 100, 200}},
        {{false, false, true, false}, 0, 400, {500, 460, 300, 40}},
        {{false, false, false, true}, 0, 5000, {500, 300, 300, 780}},
        {{true, false, true, false}, -1000, -1000, {48, 0, 752, 500}},
        {{false, true, false, true}, 5000, 5000, {500, 300, 1420, 780}},
        {{true, false, false, false}, MAX, 0, {700, 300, 100, 200}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dragged_geometry(start, c.edges, c.dx, c.dy, frame_of(0)), c.result);
    // A window beyond the usable range at the press: its left limits cross and the lower one wins.
    EXPECT_EQ(dragged_geometry({-200, 300, 100, 200}, {true, false, false, false}, 0, 0, frame_of(0)).x, 48);
    // The minimum size puts the right edge at 2000 or more while the screen ends at 1920, and the
    // bottom at 1110 or more against 1080. The lower limit wins, so the window keeps its minimum
    // size and sticks out.
    EXPECT_EQ(dragged_geometry({1900, 1070, 100, 20}, {false, true, false, true}, 10, 10, frame_of(0)),
              (Geometry{1900, 1070, 100, 40}));
    // Here x + width overflows; dragging the right and bottom edges must still leave x as it was.
    const Geometry extreme{MAX - 10, MIN + 5, MAX, MAX};
    const auto moved = dragged_geometry(extreme, {false, true, false, true}, 3, 3, frame_of(8));
    EXPECT_EQ(moved.x, MAX - 10);
}

TEST(DragFrame, SnapLinesComeFromTheOtherDrawnWindows)
{
    std::vector<WindowEntry> entries(3);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].id = "bytes:w" + std::to_string(i);
        entries[i].has_geometry = true;
        entries[i].open = true;
        entries[i].x = 100 * static_cast<std::int64_t>(i);
        entries[i].width = 50;
        entries[i].y = 10;
        // 10 + MAX overflows, so the bottom edge is expected as a snap line at MAX.
        entries[i].height = MAX;
    }
    entries[2].open = false;
    // The dragged w0 and the closed w2 give no lines, which leaves w1 with 100 and 150 after the
    // two limits. The threshold is 8 / 0.5 = 16.
    const auto frame = drag_frame(entries, "bytes:w0", {1920, 1080}, {48, false}, 0.5f, true, {});
    EXPECT_EQ(frame.threshold, 16);
    EXPECT_EQ(frame.xs, (std::vector<std::int64_t>{48, 1920, 100, 150}));
    EXPECT_EQ(frame.ys, (std::vector<std::int64_t>{0, 1080, 10, MAX}));
    // With snapping off the limits still apply, now 0 to 1920 - 48 for a bar on the right, but
    // there are no lines.
    const auto off = drag_frame(entries, "bytes:w0", {1920, 1080}, {48, true}, 0.5f, false, {});
    EXPECT_EQ(off.lo, 0);
    EXPECT_EQ(off.hi, 1872);
    EXPECT_TRUE(off.xs.empty());
    EXPECT_EQ(off.threshold, 0);
}

TEST(GeometryInput, AcceptsSignedDecimalIntegersOnly)
{
    // Outer spaces and one sign are accepted, inner spaces are not. One past MAX is refused, not
    // clamped, and so is a digit outside ASCII.
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"1234", 1234},
        {" 42 ", 42},
        {"+15", 15},
        {"-20", -20},
        {"-9223372036854775808", MIN},
        {"9223372036854775807", MAX},
        {"9223372036854775808", std::nullopt},
        {"4 2", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"\u0663", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(parse_geometry_value(QString::fromUtf8(text)), value) << text;
    // The window test expects this same string as an object name in its tab order.
    EXPECT_EQ(rect_field_key(RectField::Width), "rect-Width");
}

} // namespace
} // namespace corvel::layout_editor
