// A hover look follows the pointer while a popup is open, when Qt sends no hover events: checked on the pixels the
// window shows, where a look drawn once and never taken away would stay.

#include "corvel/tests/testing/app_state.hpp"
#include "corvel/tests/testing/pointer_events.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "ui/builders.hpp"
#include "ui/hover_looks.hpp"
#include "ui/theme.hpp"

#include <QAction>
#include <QFrame>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace corvel::ui {
namespace {

// The pointer goes over a row and then into a menu opened beside it, which is a window of its own: Qt sends the row
// a leave but, the menu being open, no hover event. The row shows on screen as it draws itself afresh: highlighted,
// then not.
TEST(HoverLooks, FollowThePointerIntoAPopup)
{
    (void)testing::qt_application();
    const testing::KeptAppState kept;
    Theme::instance().apply(ThemeMode::Dark);
    keep_hover_looks_current();
    QWidget window;
    window.setGeometry(40, 40, 400, 200);
    auto* column = new QVBoxLayout(&window);
    auto* row = list_row(QStringLiteral("row"));
    row->setFixedHeight(44);
    column->addWidget(row);
    column->addStretch(1);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect row_box(row->mapTo(&window, QPoint(0, 0)), row->size());
    const auto on_screen = [&] {
        return window.screen()
            ->grabWindow(window.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32)
            .copy(row_box);
    };
    const auto afresh = [&] { return window.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(row_box); };
    const auto unhovered = afresh();

    testing::move_pointer_through_window(*row, QPoint(8, row->height() / 2));
    ASSERT_TRUE(row->underMouse());
    ASSERT_TRUE(QTest::qWaitFor([&] { return on_screen() != unhovered; })) << "the row is highlighted";
    EXPECT_EQ(afresh(), on_screen());

    QMenu menu;
    auto* item = menu.addAction(QStringLiteral("Item"));
    menu.popup(window.mapToGlobal(QPoint(200, row_box.bottom() + 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    testing::pointer_left_window(window);
    testing::move_pointer_through_window(menu, menu.actionGeometry(item).center());
    ASSERT_FALSE(row->underMouse());
    EXPECT_TRUE(QTest::qWaitFor([&] { return on_screen() == unhovered; })) << "the pointer left the row for the menu";
    EXPECT_EQ(afresh(), unhovered);
    menu.close();
}

} // namespace
} // namespace corvel::ui
