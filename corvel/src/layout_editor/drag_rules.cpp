/*
 * Turns a pointer movement into a window's new geometry, in screen pixels. drag_frame() gathers
 * the allowed range and the snap lines, and dragged_geometry() applies a movement against them,
 * with snap_offset() finding the nearest line. Nothing is kept between calls: the movement is
 * counted from the press and applied to the starting geometry, so snapping does not build up over
 * steps. Sums saturate and distances are taken in 128 bits, so extreme coordinates cannot
 * overflow.
 */
#include "layout_editor/drag_rules.hpp"

#include "layout_editor/saturating.hpp"

#include <algorithm>

namespace corvel::layout_editor {
namespace {

__extension__ typedef __int128 Wide; // any difference of two 64-bit values, exactly

// Below `low` gives `low`, above `high` gives `high`; when the two cross, `low` wins.
std::int64_t limited(std::int64_t value, std::int64_t low, std::int64_t high)
{
    return std::max(low, std::min(value, high));
}

Wide magnitude(Wide value)
{
    return value < 0 ? -value : value;
}

} // namespace

std::int64_t screen_delta(float pixels, float scale)
{
    return round_saturating(pixels / scale);
}

DragFrame drag_frame(const Entries& entries, std::string_view dragged, const ScreenSize& screen, const Neocom& neocom,
                     float scale, bool snap, const CanvasFilter& filter)
{
    DragFrame frame;
    // With a Neocom 64 wide on a 1920 screen the range is 64 to 1920 on the left side and 0 to
    // 1856 on the right.
    frame.lo = neocom.right ? 0 : neocom.width;
    frame.hi = neocom.right ? saturating_sub(screen.width, neocom.width) : screen.width;
    frame.screen_height = screen.height;
    // Without lines snap_offset() returns 0, so callers need no separate case for snapping off.
    if (!snap)
        return frame;
    // Dividing by the scale keeps the pull equal on the canvas: 8 px at scale 0.5 is 16 screen
    // pixels.
    frame.threshold = screen_delta(SNAP_DISTANCE_PX, scale);
    frame.xs = {frame.lo, frame.hi};
    frame.ys = {0, screen.height};
    const StackTargets targets(entries);
    for (const auto& entry : entries) {
        // The dragged window's own edges would pull it back to its start, and undrawn windows
        // would pull towards something not visible.
        if (entry.id == dragged || !is_drawn(entry, targets, filter))
            continue;
        frame.xs.push_back(entry.x);
        frame.xs.push_back(saturating_add(entry.x, entry.width));
        frame.ys.push_back(entry.y);
        frame.ys.push_back(saturating_add(entry.y, entry.height));
    }
    return frame;
}

std::int64_t snap_offset(std::span<const std::int64_t> edges, std::span<const std::int64_t> lines,
                         std::int64_t threshold)
{
    bool found = false;
    Wide best = 0;
    for (const auto edge : edges)
        for (const auto line : lines) {
            const Wide d = Wide(line) - edge;
            if (magnitude(d) > threshold)
                continue;
            if (!found || magnitude(d) < magnitude(best)) {
                best = d;
                found = true;
            }
        }
    // |best| is at most the threshold, a 64-bit value.
    return static_cast<std::int64_t>(best);
}

Geometry dragged_geometry(const Geometry& start, ResizeEdges edges, std::int64_t dx, std::int64_t dy,
                          const DragFrame& frame)
{
    const auto snapped = [&](std::int64_t edge, const std::vector<std::int64_t>& lines) {
        return saturating_add(edge, snap_offset(std::span(&edge, 1), lines, frame.threshold));
    };
    if (!edges.any()) {
        auto x = saturating_add(start.x, dx);
        auto y = saturating_add(start.y, dy);
        // Both edges share one offset, so the width survives: x 195 and width 300 with a line at
        // 500 shift by 5 to x 200.
        const std::int64_t xs[] = {x, saturating_add(x, start.width)};
        x = saturating_add(x, snap_offset(xs, frame.xs, frame.threshold));
        const std::int64_t ys[] = {y, saturating_add(y, start.height)};
        y = saturating_add(y, snap_offset(ys, frame.ys, frame.threshold));
        // Limiting after snapping lets the range win over a line. A window wider than the range
        // rests at lo.
        x = limited(x, frame.lo, std::max(frame.lo, saturating_sub(frame.hi, start.width)));
        y = limited(y, 0, std::max<std::int64_t>(0, saturating_sub(frame.screen_height, start.height)));
        return {x, y, start.width, start.height};
    }
    auto left = start.x;
    auto right = saturating_add(start.x, start.width);
    auto top = start.y;
    auto bottom = saturating_add(start.y, start.height);
    // Left is settled before right, whose lower limit depends on it. With x 200, width 300 and dx
    // 350, left stops at 400, leaving the minimum of 100.
    if (edges.left)
        left =
            limited(snapped(saturating_add(start.x, dx), frame.xs), frame.lo, saturating_sub(right, MIN_WINDOW_WIDTH));
    if (edges.right)
        right = limited(snapped(saturating_add(right, dx), frame.xs), saturating_add(left, MIN_WINDOW_WIDTH), frame.hi);
    if (edges.top)
        top = limited(snapped(saturating_add(start.y, dy), frame.ys), 0, saturating_sub(bottom, MIN_WINDOW_HEIGHT));
    // The minimum height is the low limit here and beats the screen's end: top 1060 on a 1080
    // screen gives bottom 1100.
    if (edges.bottom)
        bottom = limited(snapped(saturating_add(bottom, dy), frame.ys), saturating_add(top, MIN_WINDOW_HEIGHT),
                         frame.screen_height);
    return {left, top, saturating_sub(right, left), saturating_sub(bottom, top)};
}

} // namespace corvel::layout_editor
