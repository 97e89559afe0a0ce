#pragma once

#include <QPoint>
#include <QtGlobal>

#include <functional>

class QWidget;

// The system's own frame behaviour for the application's frameless windows.
namespace corvel::os {

// Where a point of a frameless window falls, as the window lays itself out.
enum class FrameArea { Client, Caption, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

// The area at a point in the window's own coordinates.
using FrameAreaAt = std::function<FrameArea(const QPoint& point)>;

// Lets the system move, resize, snap and maximise the frameless top-level `window` (its native window made) while
// the window keeps drawing all of itself: on Windows it takes the styles of a resizable window with a caption and
// its frame is then measured as nothing. Elsewhere it does nothing: the window starts the system's move or resize
// on a press itself. Safe to call again (on every show).
void take_native_frame(QWidget& window);

// Answers a native message of a window given to take_native_frame: on Windows the size of its frame and the
// system's hit test, from `area_at`. True when it answered (`result` set); always false elsewhere.
bool answer_frame_message(QWidget& window, void* message, qintptr* result, const FrameAreaAt& area_at);

} // namespace corvel::os
