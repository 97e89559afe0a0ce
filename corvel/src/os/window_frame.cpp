#include "os/window_frame.hpp"

#include <QWidget>

#ifdef Q_OS_WIN
#include <QGuiApplication>
#include <QtMath>

#include <windows.h>
#include <windowsx.h>
#endif

namespace corvel::os {

#ifdef Q_OS_WIN
namespace {

// What makes Windows treat the window as an ordinary resizable one: dragging it to an edge snaps it, Win+arrow
// keys place it, maximising fills the work area and animates, the taskbar's menu offers every command.
constexpr LONG_PTR frame_styles = WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

HWND handle_of(QWidget& window)
{
    return reinterpret_cast<HWND>(window.winId());
}

LRESULT hit_test_code(FrameArea area)
{
    switch (area) {
    case FrameArea::Caption:
        return HTCAPTION;
    case FrameArea::Left:
        return HTLEFT;
    case FrameArea::Right:
        return HTRIGHT;
    case FrameArea::Top:
        return HTTOP;
    case FrameArea::Bottom:
        return HTBOTTOM;
    case FrameArea::TopLeft:
        return HTTOPLEFT;
    case FrameArea::TopRight:
        return HTTOPRIGHT;
    case FrameArea::BottomLeft:
        return HTBOTTOMLEFT;
    case FrameArea::BottomRight:
        return HTBOTTOMRIGHT;
    case FrameArea::Client:
        break;
    }
    return HTCLIENT;
}

// The whole window is client area. Maximised, Windows lets the frame it thinks there is hang over the monitor's
// edges, so the window keeps to the work area instead.
void measure_frame(HWND handle, NCCALCSIZE_PARAMS& sizes)
{
    if (!IsZoomed(handle))
        return;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&sizes.rgrc[0], MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    RECT inside{};
    if (IntersectRect(&inside, &sizes.rgrc[0], &monitor.rcWork))
        sizes.rgrc[0] = inside;
}

// Only the windows platform's windows are the system's own; the offscreen one's handles are made up.
bool native_windows()
{
    return QGuiApplication::platformName() == QStringLiteral("windows");
}

} // namespace

void take_native_frame(QWidget& window)
{
    if (!native_windows())
        return;
    const HWND handle = handle_of(window);
    const LONG_PTR style = GetWindowLongPtrW(handle, GWL_STYLE);
    const LONG_PTR wanted = (style & ~static_cast<LONG_PTR>(WS_POPUP)) | frame_styles;
    if (style == wanted)
        return;
    SetWindowLongPtrW(handle, GWL_STYLE, wanted);
    // The frame is measured anew, to nothing.
    SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
}

bool answer_frame_message(QWidget& window, void* message, qintptr* result, const FrameAreaAt& area_at)
{
    // The windows platform hands widgets its MSG; no other platform's events reach here as one.
    if (!native_windows())
        return false;
    const auto* msg = static_cast<const MSG*>(message);
    switch (msg->message) {
    case WM_NCCALCSIZE:
        if (msg->wParam == FALSE)
            return false;
        measure_frame(msg->hwnd, *reinterpret_cast<NCCALCSIZE_PARAMS*>(msg->lParam));
        *result = 0;
        return true;
    case WM_NCHITTEST: {
        POINT point{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
        if (!ScreenToClient(msg->hwnd, &point))
            return false;
        // The message counts in the monitor's pixels; the window lays itself out in its own.
        const qreal ratio = window.devicePixelRatioF();
        *result = hit_test_code(area_at(QPoint(qFloor(point.x / ratio), qFloor(point.y / ratio))));
        return true;
    }
    default:
        return false;
    }
}

#else

void take_native_frame(QWidget&) {}

bool answer_frame_message(QWidget&, void*, qintptr*, const FrameAreaAt&)
{
    return false;
}

#endif

} // namespace corvel::os
