#pragma once

#include <cmath>

namespace corvel::ui {

// The root font size: lengths given in rem are multiples of it.
inline constexpr double REM_PX = 16.0;

// `value` rem in whole logical pixels.
constexpr int rem(double value)
{
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): lengths are never negative, and std::lround is no constexpr
    return static_cast<int>(value * REM_PX + 0.5);
}

// The small text of captions and headers (0.75 rem).
inline constexpr int SMALL_TEXT_PX = rem(0.75);
inline constexpr int HEADER_BAR_HEIGHT = 36;
inline constexpr int LIST_ROW_MIN_HEIGHT = 44;
// The main window's rows are exactly this high, so its lists place rows and headers without measuring them.
inline constexpr int LIST_ROW_HEIGHT = 44;

} // namespace corvel::ui
