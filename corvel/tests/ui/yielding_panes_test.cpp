// How the side panes give way to the centre of a narrowing row: each in proportion to what it can give, never
// below its least width, the rounding left to the last; and the row's gaps taken off its room.

#include "ui/yielding_panes.hpp"

#include "corvel/tests/testing/qt_application.hpp"

#include <QApplication>
#include <QHBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace corvel::ui {
namespace {

TEST(YieldingPanes, SidePanesGiveWayInProportionDownToTheirLeastWidths)
{
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> panes; // width, least
        int room;
        std::vector<int> widths;
    } cases[] = {
        {"room to spare", {{300, 200}, {250, 150}}, 1000, {300, 250}},
        {"room exactly", {{300, 200}, {250, 150}}, 950, {300, 250}},
        {"short by 100 of 200 to give: half each", {{300, 200}, {250, 150}}, 850, {250, 200}},
        {"short by more than they can give", {{300, 200}, {250, 150}}, 500, {200, 150}},
        {"the rounding goes to the last", {{301, 200}, {300, 200}}, 900, {251, 249}},
        {"a pane at its least gives nothing", {{300, 300}, {250, 150}}, 850, {300, 150}},
        {"nothing to give", {{300, 300}, {250, 250}}, 100, {300, 250}},
        {"one pane", {{300, 100}}, 550, {150}},
    };
    constexpr int centre_least = 400;
    for (const auto& test : cases) {
        std::vector<PaneWidth> panes;
        panes.reserve(test.panes.size());
        for (const auto& [width, least] : test.panes)
            panes.push_back({nullptr, width, least});
        EXPECT_EQ(yielded_widths(panes, test.room, centre_least), test.widths) << test.name;
    }
}

TEST(YieldingPanes, TheRowsGapsAndMarginsAreNoPanesRoom)
{
    (void)testing::qt_application();
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(10);
    auto* left = new QWidget;
    auto* centre = new QWidget;
    auto* right = new QWidget;
    centre->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    for (auto* pane : {left, centre, right})
        layout->addWidget(pane);
    left->setFixedWidth(300);
    right->setFixedWidth(300);
    yield_panes_to_centre(row, {{left, 300, 200}, {right, 300, 200}}, 200);
    // 20 px short of the panes' 600 and the centre's least 200 besides the margins' 16 and the gaps' 20.
    row.resize(816, 100);
    row.show();
    QApplication::processEvents();
    EXPECT_EQ(left->width() + right->width(), 580);
    EXPECT_EQ(centre->width(), 200);
}

} // namespace
} // namespace corvel::ui
