#pragma once

#include "layout_editor/neocom.hpp"
#include "layout_editor/window_filters.hpp"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace corvel::layout_editor {

// Which edges a drag moves; none is a move of the whole window.
struct ResizeEdges {
    bool left = false;
    bool right = false;
    bool top = false;
    bool bottom = false;

    bool any() const { return left || right || top || bottom; }
    bool operator==(const ResizeEdges&) const = default;
};

inline constexpr std::int64_t MIN_WINDOW_WIDTH = 100;
inline constexpr std::int64_t MIN_WINDOW_HEIGHT = 40;
// Edges snap within this many canvas pixels.
inline constexpr float SNAP_DISTANCE_PX = 8.0f;

struct Geometry {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;

    bool operator==(const Geometry&) const = default;
};

// What one drag step is measured against: the usable range, and the lines edges snap to (none with snapping off).
struct DragFrame {
    std::int64_t lo = 0; // usable horizontal range beside the Neocom
    std::int64_t hi = 0;
    std::int64_t screen_height = 0;
    std::int64_t threshold = 0;   // snap distance in screen pixels
    std::vector<std::int64_t> xs; // vertical lines: lo, hi, then the other drawn windows' left and right edges
    std::vector<std::int64_t> ys; // horizontal lines: 0, the screen height, then their top and bottom edges
};

// A pointer movement of `pixels` window pixels in screen pixels at `scale`, rounded half away from zero and
// saturated (NaN gives 0).
std::int64_t screen_delta(float pixels, float scale);

// The frame of a drag of window `dragged`: the range from the screen and the Neocom, and, with `snap` on, the
// lines of the screen and of every other window the canvas draws under `filter`.
DragFrame drag_frame(const Entries& entries, std::string_view dragged, const ScreenSize& screen, const Neocom& neocom,
                     float scale, bool snap, const CanvasFilter& filter);

// The smallest line - edge distance within `threshold` over the edges in order and the lines in order (the first
// met wins a tie); 0 when none is that near.
std::int64_t snap_offset(std::span<const std::int64_t> edges, std::span<const std::int64_t> lines,
                         std::int64_t threshold);

// The dragged window's geometry after the pointer moved (dx, dy) screen pixels from the press: moved, or its
// `edges` moved, snapped, then kept within the frame and at least 100 × 40 on a resized axis. Where two limits
// cross the lower one wins.
Geometry dragged_geometry(const Geometry& start, ResizeEdges edges, std::int64_t dx, std::int64_t dy,
                          const DragFrame& frame);

} // namespace corvel::layout_editor
