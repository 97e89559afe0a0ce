#include "corvel/tests/testing/eventually.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "i18n/i18n.hpp"
#include "ui/frameless_window.hpp"
#include "ui/icon_button.hpp"
#include "ui/title_bar.hpp"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace corvel::ui {
namespace {

using os::FrameArea;

// A 400 x 300 window with a title in its bar, one button of its own beside the window's buttons, and content.
class Frameless : public ::testing::Test {
protected:
    Frameless()
    {
        auto* title = new QLabel(QStringLiteral("Title"));
        title->setObjectName(QStringLiteral("title"));
        window_.title_bar()->content()->addWidget(title);
        window_.title_bar()->content()->addStretch(1);
        window_.title_bar()->content()->addWidget(new IconButton("own-button", "icons/x.svg", "common.close"));
        window_.set_content(new QLabel(QStringLiteral("content")));
        window_.setGeometry(100, 100, 400, 300);
        window_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    QPoint centre_of(const char* id) const
    {
        const auto* widget = window_.findChild<QWidget*>(QString::fromLatin1(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget != nullptr ? widget->mapTo(&window_, widget->rect().center()) : QPoint();
    }
    QPoint in_title_bar(int x) const { return window_.title_bar()->mapTo(&window_, QPoint(x, 17)); }

    QApplication& application_ = testing::qt_application();
    FramelessWindow window_;
};

TEST_F(Frameless, EdgesResizeTheBarsOwnRoomMovesAndButtonsAndContentStayTheWindows)
{
    const struct {
        QPoint point;
        FrameArea area;
        const char* where;
    } cases[] = {
        {{0, 0}, FrameArea::TopLeft, "top left corner"},
        {{399, 0}, FrameArea::TopRight, "top right corner"},
        {{0, 299}, FrameArea::BottomLeft, "bottom left corner"},
        {{399, 299}, FrameArea::BottomRight, "bottom right corner"},
        {{200, 1}, FrameArea::Top, "top edge"},
        {{200, 298}, FrameArea::Bottom, "bottom edge"},
        {{3, 150}, FrameArea::Left, "left edge"},
        {{396, 150}, FrameArea::Right, "right edge"},
        {{4, 150}, FrameArea::Client, "just inside the left edge"},
        {in_title_bar(200), FrameArea::Caption, "the bar's empty middle"},
        {centre_of("title"), FrameArea::Caption, "the title label"},
        {centre_of("own-button"), FrameArea::Client, "a button of the window"},
        {centre_of("window-close"), FrameArea::Client, "the close button"},
        {centre_of("window-maximize"), FrameArea::Client, "the maximise button"},
        {{200, 200}, FrameArea::Client, "the content"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(window_.frame_area_at(c.point), c.area) << c.where << " at " << c.point.x() << "," << c.point.y();

    // Maximised, no edge resizes: the bar still moves it (Windows restores it as the drag begins).
    window_.showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_.isMaximized(); }));
    EXPECT_EQ(window_.frame_area_at({0, 0}), FrameArea::Client);
    EXPECT_EQ(window_.frame_area_at({window_.width() - 1, window_.height() / 2}), FrameArea::Client);
    EXPECT_EQ(window_.frame_area_at(in_title_bar(window_.title_bar()->width() / 2)), FrameArea::Caption);
}

// Under Wine only as far as it goes: Windows' snapping itself is not there, the styles and answers it acts on are.
// The maximise button shows what a click on it does next, however the window was maximised or restored.
TEST_F(Frameless, TheMaximiseButtonOffersRestoreDownWhileTheWindowIsMaximised)
{
    auto& button = *window_.findChild<IconButton*>(QStringLiteral("window-maximize"));
    const auto shows = [&](bool maximized) {
        EXPECT_EQ(window_.isMaximized(), maximized);
        EXPECT_EQ(button.icon_path(), maximized ? "icons/copy.svg" : "icons/square.svg");
        EXPECT_EQ(button.toolTip(), translate(maximized ? "titleBar.restore" : "titleBar.maximize"));
    };
    shows(false);
    struct Way {
        const char* how;
        std::function<void()> act;
    };
    std::vector<Way> ways{
        {"the button", [&] { QTest::mouseClick(&button, Qt::LeftButton); }},
        {"the system", [&] { window_.setWindowState(window_.windowState() ^ Qt::WindowMaximized); }},
    };
    // On Windows the bar is the system's caption (its hit test says so), and the system takes its double click
    // itself; a press handed to the bar there starts the system's move loop, which waits for a real button.
    if (QGuiApplication::platformName() != QStringLiteral("windows"))
        ways.push_back({"a double click on the bar",
                        [&] { QTest::mouseDClick(window_.windowHandle(), Qt::LeftButton, {}, in_title_bar(200)); }});
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        way.act();
        ASSERT_EVENTUALLY(window_.isMaximized());
        shows(true);
        way.act();
        ASSERT_EVENTUALLY(!window_.isMaximized());
        shows(false);
    }
}

// A press on the bar only marks where a drag would begin: the move (the system's, or the bar's own where the system
// has none) starts once the pointer has travelled the drag distance. Started on the press, the system's move takes
// the pointer under a window manager, and the release and a double click's second press never reach the bar.
TEST_F(Frameless, TheBarMovesTheWindowOnlyOnceThePointerHasTravelledTheDragDistance)
{
    if (QGuiApplication::platformName() == QStringLiteral("windows"))
        GTEST_SKIP() << "on Windows the bar is the system's caption, which moves the window itself";
    auto* handle = window_.windowHandle();
    const QPoint start = window_.pos();
    const QPoint pressed = in_title_bar(200);
    QTest::mousePress(handle, Qt::LeftButton, {}, pressed);
    QTest::mouseMove(handle, pressed + QPoint(QApplication::startDragDistance() - 1, 0));
    QApplication::processEvents();
    EXPECT_EQ(window_.pos(), start) << "not moved within the drag distance";
    const QPoint travelled(40, 12);
    QTest::mouseMove(handle, pressed + travelled);
    ASSERT_EVENTUALLY(window_.pos() == start + travelled);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, pressed);
    QTest::mouseMove(handle, pressed + QPoint(30, 0));
    QApplication::processEvents();
    EXPECT_EQ(window_.pos(), start + travelled) << "released, the pointer moves alone";
    EXPECT_FALSE(window_.isMaximized());
}

TEST_F(Frameless, OnWindowsTheSystemMovesResizesAndMaximisesItWithoutDrawingAFrame)
{
#ifndef Q_OS_WIN
    GTEST_SKIP() << "the system's hit test and frame are Windows' own";
#else
    if (QGuiApplication::platformName() != QStringLiteral("windows"))
        GTEST_SKIP() << "needs the windows platform (real native windows)";
    const auto handle = reinterpret_cast<HWND>(window_.winId());
    const LONG_PTR style = GetWindowLongPtrW(handle, GWL_STYLE);
    for (const LONG_PTR wanted : {LONG_PTR(WS_THICKFRAME), LONG_PTR(WS_CAPTION), LONG_PTR(WS_MAXIMIZEBOX),
                                  LONG_PTR(WS_MINIMIZEBOX), LONG_PTR(WS_SYSMENU)})
        EXPECT_EQ(style & wanted, wanted) << std::hex << wanted;
    EXPECT_EQ(style & WS_POPUP, 0) << "an ordinary top-level window, which Windows snaps";

    const auto client_equals_window = [&] {
        RECT window{}, client{};
        GetWindowRect(handle, &window);
        GetClientRect(handle, &client);
        return client.right == window.right - window.left && client.bottom == window.bottom - window.top;
    };
    EXPECT_TRUE(client_equals_window()) << "the system draws no frame of its own";
    EXPECT_EQ(window_.geometry(), QRect(100, 100, 400, 300)) << "Qt places the window where it was";

    const auto hit = [&](QPoint point) {
        const auto ratio = window_.devicePixelRatioF();
        POINT screen{LONG(point.x() * ratio), LONG(point.y() * ratio)};
        ClientToScreen(handle, &screen);
        return SendMessageW(handle, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    };
    EXPECT_EQ(hit(in_title_bar(200)), HTCAPTION);
    EXPECT_EQ(hit(centre_of("window-close")), HTCLIENT);
    EXPECT_EQ(hit({200, 200}), HTCLIENT);
    EXPECT_EQ(hit({1, 150}), HTLEFT);
    EXPECT_EQ(hit({200, 0}), HTTOP);
    EXPECT_EQ(hit({399, 299}), HTBOTTOMRIGHT);

    // Maximised by the system itself (as by a snap to the top or Win+Up), it fills the work area and no more.
    ShowWindow(handle, SW_MAXIMIZE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return IsZoomed(handle) != FALSE; }));
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(handle, MONITOR_DEFAULTTONEAREST), &monitor));
    RECT client{};
    GetClientRect(handle, &client);
    POINT origin{0, 0};
    ClientToScreen(handle, &origin);
    EXPECT_EQ(origin.x, monitor.rcWork.left);
    EXPECT_EQ(origin.y, monitor.rcWork.top);
    EXPECT_EQ(client.right, monitor.rcWork.right - monitor.rcWork.left);
    EXPECT_EQ(client.bottom, monitor.rcWork.bottom - monitor.rcWork.top);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_.isMaximized(); })) << "Qt follows the system's state";
    EXPECT_EQ(hit({0, 0}), HTCLIENT) << "no resizing edge while maximised";

    ShowWindow(handle, SW_RESTORE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window_.isMaximized(); }));
    EXPECT_TRUE(client_equals_window());
    EXPECT_EQ(window_.size(), QSize(400, 300));
#endif
}

} // namespace
} // namespace corvel::ui
