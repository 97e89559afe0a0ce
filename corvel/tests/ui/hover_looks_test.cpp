// A hover look follows the pointer while a popup is open, when Qt sends no hover events, and when a wheel scroll
// moves the content under a pointer that stays put: checked on the pixels the window shows, where a look drawn once
// and never taken away would stay.

#include "corvel/tests/testing/app_state.hpp"
#include "corvel/tests/testing/pointer_events.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "ui/builders.hpp"
#include "ui/hover_looks.hpp"
#include "ui/hover_reveal.hpp"
#include "ui/icon_button.hpp"
#include "ui/theme.hpp"

#include <QAction>
#include <QFrame>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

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

// The wheel scrolls a list of rows, each with a button shown only under the pointer, while the pointer stays where it
// is: the row now under it is highlighted and shows its button at once, and the row that scrolled away shows neither.
TEST(HoverLooks, FollowTheContentAWheelScrollMovesUnderThePointer)
{
    (void)testing::qt_application();
    const testing::KeptAppState kept;
    Theme::instance().apply(ThemeMode::Dark);
    keep_hover_looks_current();
    QWidget window;
    window.setGeometry(40, 40, 400, 300);
    auto* scroll = new QScrollArea(&window);
    scroll->setGeometry(window.rect());
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    std::vector<QFrame*> rows;
    std::vector<IconButton*> pencils;
    for (int index = 0; index < 20; ++index) {
        auto* row = list_row(QStringLiteral("row-%1").arg(index));
        row->setFixedHeight(44);
        // At the row's right end, away from the pointer.
        auto* pencil = new IconButton("pencil", "icons/pencil.svg", "common.close", row);
        pencil->move(300, 8);
        reveal_on_hover(*row, *pencil);
        column->addWidget(row);
        rows.push_back(row);
        pencils.push_back(pencil);
    }
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto row_at = [&](QPoint in_window) {
        for (std::size_t index = 0; index < rows.size(); ++index)
            if (QRect(rows[index]->mapTo(&window, QPoint(0, 0)), rows[index]->size()).contains(in_window))
                return index;
        return rows.size();
    };
    const auto colour_at = [&](QPoint in_window) {
        return window.screen()->grabWindow(window.winId()).toImage().pixelColor(in_window);
    };
    const QPoint pointer(8, 44 + 22);
    const QPoint far_row(8, 300 - 22);
    testing::move_pointer_through_window(*rows[1], QPoint(8, 22));
    ASSERT_TRUE(rows[1]->underMouse());
    ASSERT_TRUE(QTest::qWaitFor([&] { return colour_at(pointer) != colour_at(far_row); })) << "row 1 is highlighted";
    const QColor unhovered = colour_at(far_row);
    const QColor hovered = colour_at(pointer);

    QWheelEvent wheel(QPointF(scroll->viewport()->mapFrom(&window, pointer)), QPointF(window.mapToGlobal(pointer)),
                      QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(scroll->viewport(), &wheel);
    ASSERT_GT(scroll->verticalScrollBar()->value(), 0);
    const auto now_under = row_at(pointer);
    ASSERT_GT(now_under, 1u);
    ASSERT_LT(now_under, rows.size());
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows[now_under]->underMouse(); })) << "the row scrolled under the pointer";
    EXPECT_FALSE(rows[1]->underMouse());
    EXPECT_TRUE(QTest::qWaitFor([&] { return colour_at(pointer) == hovered; })) << "and is highlighted";
    EXPECT_TRUE(revealed(*pencils[now_under]));
    EXPECT_FALSE(revealed(*pencils[1]));
    const QPoint scrolled_away = rows[1]->mapTo(&window, QPoint(8, rows[1]->height() - 4));
    ASSERT_TRUE(window.rect().contains(scrolled_away));
    EXPECT_EQ(colour_at(scrolled_away), unhovered) << "the row that scrolled away is not";
}

} // namespace
} // namespace corvel::ui
