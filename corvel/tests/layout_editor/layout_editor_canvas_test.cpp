/*
 * Sends mouse and wheel events to the layout editor's canvas and checks what they leave behind in
 * the document, the inspector's inputs and the toolbar. Each test builds its own fixture, opens an
 * editor from it and shares no state with the other tests. Pointer positions are canvas pixels
 * while window entries are screen pixels, so the tests either convert with the document's
 * transform or drag so far that a limit decides the result. Helpers such as the window centre are
 * asked for again once a window has moved, because they give its current place on the canvas.
 */
#include "corvel/tests/testing/layout_editor_fixture.hpp"
#include "layout_editor/canvas_toolbar.hpp"
#include "ui/option_chips.hpp"
#include "ui/text_button.hpp"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace corvel::layout_editor {
namespace {

using testing::entry_of;
using testing::LayoutEditorFixture;
using testing::placed;
using testing::window_centre;
using testing::with;

// Two windows apart from each other and from the screen's edges, so that only chosen lines are near.
std::vector<testing::WindowSpec> two_windows()
{
    // The market covers x 500 to 800 and the wallet starts at x 1000, which leaves the gap of 200
    // that the snapping test counts down from. Vertically they are apart too: 300 to 500 against
    // 600 to 800.
    return {placed("market", 500, 300, 300, 200), placed("walletWindow", 1000, 600, 300, 200)};
}

// The expected position comes from the last move alone: the detour through (-40, -40) adds
// nothing, and the release point is not applied as a further move.
TEST(LayoutCanvas, DraggingAWindowMovesItByThePointerDeltaAsOneUndoStep)
{
    LayoutEditorFixture fixture(testing::layout_settings(two_windows()));
    auto& editor = fixture.open();
    const auto from = window_centre(editor, "bytes:market");
    const int dx = 30;
    const int dy = -12;
    // The transform's scale turns the pointer's canvas pixels into screen pixels. The result is
    // rounded to whole pixels by the same function in the expectations below.
    const float scale = editor.document().transform().scale;
    // The move and the release land outside the canvas: the canvas still follows them.
    auto& canvas = editor.canvas();
    QTest::mousePress(&canvas, Qt::LeftButton, {}, from);
    QTest::mouseMove(&canvas, QPoint(-40, -40));
    QTest::mouseMove(&canvas, from + QPoint(dx, dy));
    // The release is far from the last move on purpose. If it moved the window as well, the two
    // position checks below would fail.
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(canvas.width() + 50, -10));
    const auto& market = entry_of(editor, "market");
    EXPECT_EQ(market.x, 500 + screen_delta(static_cast<float>(dx), scale));
    EXPECT_EQ(market.y, 300 + screen_delta(static_cast<float>(dy), scale));
    // An unchanged width shows that a press on the window's centre moves it and does not resize
    // it.
    EXPECT_EQ(market.width, 300);
    EXPECT_EQ(editor.document().selected(), std::optional<std::string>("bytes:market"));
    EXPECT_EQ(editor.document().history().undo_entries().size(), 1u);
    // The inspector must show the dragged position as well, so the input is compared with the
    // entry and not with a fixed number.
    EXPECT_EQ(editor.inspector().geometry_input(RectField::X).text().toLongLong(), market.x);
    EXPECT_FALSE(editor.document().drag());

    // Undo restores the position but keeps the market selected, although nothing was selected
    // before the press: the step holds the selection made by that press.
    editor.document().undo();
    EXPECT_EQ(entry_of(editor, "market").x, 500);
    EXPECT_EQ(editor.document().selected(), std::optional<std::string>("bytes:market"));
}

TEST(LayoutCanvas, APressAndReleaseSelectsWithoutAnUndoStepAndABackgroundClickDeselects)
{
    LayoutEditorFixture fixture(testing::layout_settings(two_windows()));
    auto& editor = fixture.open();
    auto& canvas = editor.canvas();
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, window_centre(editor, "bytes:walletWindow"));
    EXPECT_EQ(editor.document().selected(), std::optional<std::string>("bytes:walletWindow"));
    EXPECT_TRUE(editor.document().history().undo_entries().empty());
    // The click also has to move the keyboard focus to the canvas.
    EXPECT_TRUE(canvas.hasFocus());
    EXPECT_EQ(editor.inspector().geometry_input(RectField::Width).text(), QStringLiteral("300"));

    // Five pixels from the left edge is well clear of both windows, the nearer of which starts at
    // screen x 500, so this click lands on the background.
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, QPoint(5, canvas.height() / 2));
    EXPECT_FALSE(editor.document().selected());
    // With no selection the input is empty, not 0 and not the last window's width.
    EXPECT_EQ(editor.inspector().geometry_input(RectField::Width).text(), QString());
}

TEST(LayoutCanvas, TheHoverEndsWhenThePointerLeavesTheCanvas)
{
    LayoutEditorFixture fixture(testing::layout_settings(two_windows()));
    auto& editor = fixture.open();
    auto& canvas = editor.canvas();
    QTest::mouseMove(&canvas, window_centre(editor, "bytes:market"));
    EXPECT_EQ(editor.document().hovered(), std::optional<std::string>("bytes:market"));
    // The leave event is sent directly, with no move to an empty spot before it, so only the leave
    // itself can have ended the hover.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&canvas, &leave);
    EXPECT_FALSE(editor.document().hovered());
}

// A window's corner pixel shows what lies under the window, not its border: the corners are round.
TEST(LayoutCanvas, WindowRectanglesHaveRoundCorners)
{
    LayoutEditorFixture fixture(testing::layout_settings(two_windows()));
    auto& editor = fixture.open();
    auto& canvas = editor.canvas();
    QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    // The flags leave out DrawChildren, so the toolbar and other child widgets are not painted
    // into the image and cannot cover the pixels compared below.
    canvas.render(&image, {}, {}, QWidget::DrawWindowBackground);
    const auto found = canvas.window_rect("bytes:market");
    ASSERT_TRUE(found.has_value());
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): asserted just above
    const auto rect = found->toRect();
    // Sums the differences of red, green and blue, from 0 for equal colours to 765 for black
    // against white.
    const auto distance = [&image](QPoint a, QPoint b) {
        const QColor x = image.pixelColor(a);
        const QColor y = image.pixelColor(b);
        return std::abs(x.red() - y.red()) + std::abs(x.green() - y.green()) + std::abs(x.blue() - y.blue());
    };
    // The check is relative, so it needs no theme colours: the corner pixel must be closer to a
    // point 3 px diagonally outside than to the middle of the top border. With square corners it
    // would have the border's colour and a distance near 0 to it.
    const QPoint corner = rect.topLeft();
    const QPoint top_edge(rect.center().x(), rect.top());
    const QPoint outside = corner - QPoint(3, 3);
    EXPECT_LT(distance(corner, outside), distance(corner, top_edge));
}

// A background drag changes only the view. The same press without a move would deselect the
// window, so the selection check depends on the pointer having moved.
TEST(LayoutCanvas, DraggingTheBackgroundPansAndKeepsTheSelectionADoubleClickFits)
{
    LayoutEditorFixture fixture(testing::layout_settings(two_windows()));
    auto& editor = fixture.open();
    auto& canvas = editor.canvas();
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, window_centre(editor, "bytes:market"));
    const QPoint start(10, 10);
    testing::drag_on_canvas(editor, start, start + QPoint(40, 24));
    // The pan is kept in canvas pixels, so it equals the drag of (40, 24) without any scaling.
    EXPECT_EQ(editor.document().view().pan, (PointF{40, 24}));
    EXPECT_EQ(editor.document().selected(), std::optional<std::string>("bytes:market"));
    EXPECT_EQ(editor.document().pointer(), CanvasPointer::Idle);
    auto* fit = canvas.findChild<QPushButton*>(QStringLiteral("zoom-fit"));
    EXPECT_TRUE(fit->isEnabled());

    // The double click brings back the default view, both zoom and pan, and the fit button is
    // disabled again because nothing is left to fit.
    QTest::mouseDClick(&canvas, Qt::LeftButton, {}, start);
    EXPECT_EQ(editor.document().view(), View{});
    EXPECT_FALSE(fit->isEnabled());
}

TEST(LayoutCanvas, WheelAndZoomButtonsZoomAboutAPoint)
{
    LayoutEditorFixture fixture(testing::layout_settings(two_windows()));
    auto& editor = fixture.open();
    auto& canvas = editor.canvas();
    auto* percent = canvas.findChild<QLabel*>(QStringLiteral("zoom-percent"));
    EXPECT_EQ(percent->text(), QStringLiteral("100%"));
    EXPECT_FALSE(canvas.findChild<QPushButton*>(QStringLiteral("zoom-fit"))->isEnabled());

    // One step is a factor of 1.25: zooming in from 100% gives 125%, zooming out gives 1 / 1.25 =
    // 80%. The fit between them matters, as zooming out from 125% would only return to 100%.
    testing::click<QToolButton>(canvas, QStringLiteral("zoom-in"));
    EXPECT_EQ(percent->text(), QStringLiteral("125%"));
    EXPECT_EQ(editor.document().view().pan, PointF{});
    testing::click<QPushButton>(canvas, QStringLiteral("zoom-fit"));
    testing::click<QToolButton>(canvas, QStringLiteral("zoom-out"));
    EXPECT_EQ(percent->text(), QStringLiteral("80%"));
    testing::click<QPushButton>(canvas, QStringLiteral("zoom-fit"));

    // One notch: one line of the canvas's line height, as in the formation viewport, zooming about the pointer.
    const QPointF at(100, 120);
    // An angle delta of 120 is one notch of a wheel, and the empty pixel delta marks a mouse that
    // reports notches only.
    QWheelEvent wheel(at, canvas.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&canvas, &wheel);
    EXPECT_FLOAT_EQ(editor.document().view().zoom,
                    wheel_zoom_factor(static_cast<float>(QFontMetricsF(canvas.font()).lineSpacing())));
    // This event carries both deltas, and the pixel delta must win: the factor is taken for -120
    // pixels, not for one line of text.
    QWheelEvent pixels(at, canvas.mapToGlobal(at), QPoint(0, -120), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
    const float before = editor.document().view().zoom;
    QApplication::sendEvent(&canvas, &pixels);
    // The zoom has a lower limit of 0.5, so the expectation is clamped in case the factor would go
    // below it.
    EXPECT_FLOAT_EQ(editor.document().view().zoom, std::max(0.5f, before * wheel_zoom_factor(-120)));
}

TEST(LayoutCanvas, ResizingStopsAtTheMinimumSize)
{
    LayoutEditorFixture fixture(testing::layout_settings(two_windows()));
    auto& editor = fixture.open();
    auto& canvas = editor.canvas();
    // The click selects the market, and the handles fetched below are the ones of that selection.
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, window_centre(editor, "bytes:market"));
    // Bottom-right corner far up and left: 100 × 40 at the same top-left corner.
    const auto corner_handle = canvas.handle_rect(7);
    ASSERT_TRUE(corner_handle.has_value());
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): asserted just above
    const auto corner = corner_handle->center().toPoint();
    testing::drag_on_canvas(editor, corner, corner - QPoint(300, 300));
    const auto& market = entry_of(editor, "market");
    EXPECT_EQ((Geometry{market.x, market.y, market.width, market.height}), (Geometry{500, 300, 100, 40}));
    // Left edge far right: the right edge stays, the width stops at 100.
    editor.document().undo();
    // Undo put the market back to 500, 300 with 300 × 200 and kept it selected, so handle 0, its
    // left edge, can be fetched. The right edge stays at 500 + 300 = 800, which puts the left one
    // at 800 - 100 = 700.
    const auto left_handle = canvas.handle_rect(0);
    ASSERT_TRUE(left_handle.has_value());
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): asserted just above
    const auto left = left_handle->center().toPoint();
    testing::drag_on_canvas(editor, left, left + QPoint(400, 0));
    EXPECT_EQ(entry_of(editor, "market").x, 700);
    EXPECT_EQ(entry_of(editor, "market").width, 100);
    EXPECT_EQ(entry_of(editor, "market").height, 200);
    // One step, not two: the undo above took the corner resize off the list before the second drag
    // was recorded.
    EXPECT_EQ(editor.document().history().undo_entries().size(), 1u);
}

TEST(LayoutCanvas, EdgesSnapWithinEightCanvasPixelsAndNotBeyondOrWithSnapOff)
{
    LayoutEditorFixture fixture(testing::layout_settings(two_windows()));
    auto& editor = fixture.open();
    auto& canvas = editor.canvas();
    const float scale = editor.document().transform().scale;
    const auto threshold = screen_delta(SNAP_DISTANCE_PX, scale);
    // With a threshold of 0 the first and third case would expect the same x, and the test could
    // not tell snapping from no snapping.
    ASSERT_GT(threshold, 1);
    // The market's right edge (800) approaches the wallet's left edge (1000).
    struct Case {
        std::int64_t gap;
        bool snap;
        std::int64_t x;
    };
    // A gap is the distance left between the two edges before snapping. With a threshold of 12,
    // say, a gap of 12 is closed and x becomes 700, a gap of 13 stays and gives 687, and with
    // snapping off a gap of 12 gives 688.
    const Case cases[] = {
        {threshold, true, 700},
        {threshold + 1, true, 700 - threshold - 1},
        {threshold, false, 700 - threshold},
    };
    for (const auto& c : cases) {
        // The snap setting carries over from one case to the next, so the button is clicked only
        // when the case needs the other state.
        if (editor.document().snap() != c.snap)
            testing::click<QToolButton>(canvas, QStringLiteral("snap"));
        const auto from = window_centre(editor, "bytes:market");
        const std::int64_t wanted = 200 - c.gap;
        // A move to a fractional point, so the delta is exactly `wanted` screen pixels at any scale.
        QTest::mousePress(&canvas, Qt::LeftButton, {}, from);
        const QPointF to =
            QPointF(from) + QPointF(static_cast<double>(wanted) * editor.document().transform().scale, 0);
        // The event is built by hand because QTest::mouseMove takes whole pixels only. A move has
        // no button of its own, but the left one must be listed as held.
        QMouseEvent move(QEvent::MouseMove, to, canvas.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &move);
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, to.toPoint());
        EXPECT_EQ(entry_of(editor, "market").x, c.x) << c.gap << " " << c.snap;
        // Puts the market back to x 500, from where the next case's distance is measured.
        editor.document().undo();
    }
}

// Both drags go far past the screen's edges, so the limits decide x. With the 48 px Neocom on the
// left the range is 48 to 1920 - 300 = 1620; on the right it is 0 to 1920 - 48 - 300 = 1572.
TEST(LayoutCanvas, MovesStopBesideTheNeocomOnEitherSide)
{
    for (const bool right : {false, true}) {
        LayoutEditorFixture fixture(testing::layout_settings(two_windows(), 48, right));
        auto& editor = fixture.open();
        const auto from = window_centre(editor, "bytes:market");
        testing::drag_on_canvas(editor, from, from - QPoint(from.x() + 200, 0));
        EXPECT_EQ(entry_of(editor, "market").x, right ? 0 : 48);
        const auto again = window_centre(editor, "bytes:market");
        testing::drag_on_canvas(editor, again, again + QPoint(editor.canvas().width() + 400, 0));
        EXPECT_EQ(entry_of(editor, "market").x, right ? 1572 : 1620);
    }
}

TEST(LayoutCanvas, StackedWindowsFollowTheirContainer)
{
    LayoutEditorFixture fixture;
    auto& editor = fixture.open();
    const auto from = window_centre(editor, "bytes:1");
    testing::drag_on_canvas(editor, from, from + QPoint(20, -20));
    const auto& container = entry_of(editor, "1");
    for (const auto* name : {"chatchannel_local", "chatchannel_corp"}) {
        const auto& member = entry_of(editor, name);
        EXPECT_EQ((Geometry{member.x, member.y, member.width, member.height}),
                  (Geometry{container.x, container.y, container.width, container.height}));
    }
    // Guards the comparison above, which would also hold if the drag had moved nothing.
    EXPECT_NE(container.x, 100);
    // A stacked window has no rectangle of its own.
    EXPECT_FALSE(editor.canvas().window_rect("bytes:chatchannel_local"));
}

TEST(LayoutCanvas, LocationChipsAndClosedWindowsFilterTheCanvasAndTheList)
{
    LayoutEditorFixture fixture;
    auto& editor = fixture.open();
    auto& canvas = editor.canvas();
    // The two missing windows have different reasons: lobbyWnd belongs to the docked location,
    // while the market is closed. A closed window is still listed, so the list filters by location
    // only.
    EXPECT_TRUE(canvas.window_rect("bytes:overview"));
    EXPECT_FALSE(canvas.window_rect("bytes:lobbyWnd"));
    EXPECT_FALSE(canvas.window_rect("bytes:market"));
    EXPECT_NE(editor.findChild<QWidget*>(QStringLiteral("list-bytes:overview")), nullptr);
    EXPECT_NE(editor.findChild<QWidget*>(QStringLiteral("list-bytes:market")), nullptr);

    auto* location = canvas.findChild<ui::ChipStrip*>(QStringLiteral("location"));
    // The chip is looked up inside its strip because its object name is just "1".
    testing::click<QPushButton>(*location, QStringLiteral("1"));
    EXPECT_TRUE(editor.document().docked());
    EXPECT_FALSE(canvas.window_rect("bytes:overview"));
    EXPECT_TRUE(canvas.window_rect("bytes:lobbyWnd"));
    EXPECT_EQ(editor.findChild<QWidget*>(QStringLiteral("list-bytes:overview")), nullptr);
    EXPECT_NE(editor.findChild<QWidget*>(QStringLiteral("list-bytes:lobbyWnd")), nullptr);

    testing::click<QToolButton>(canvas, QStringLiteral("show-closed"));
    EXPECT_TRUE(canvas.window_rect("bytes:market"));
    // A closed window picked in the list turns closed windows on.
    testing::click<QToolButton>(canvas, QStringLiteral("show-closed"));
    // Closed windows are hidden again at this point, so the pick itself has to turn them on;
    // otherwise the selected window would have no rectangle on the canvas.
    testing::click<QWidget>(editor, QStringLiteral("list-bytes:locations"));
    EXPECT_TRUE(editor.document().show_closed());
    EXPECT_EQ(editor.document().selected(), std::optional<std::string>("bytes:locations"));
    EXPECT_TRUE(canvas.window_rect("bytes:locations"));
}

} // namespace
} // namespace corvel::layout_editor
