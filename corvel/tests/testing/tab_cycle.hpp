#pragma once

// Walking a window with the Tab key, as a keyboard user does.

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace corvel::testing {

// The widgets the focus visits, Tab after Tab from `first`, until it comes back there (at most 300 steps).
inline std::vector<QWidget*> tab_cycle(QWidget& first)
{
    first.setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> visited;
    for (int i = 0; i < 300; ++i) {
        auto* focused = QApplication::focusWidget();
        if (focused == nullptr || (i > 0 && focused == &first))
            break;
        visited.push_back(focused);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return visited;
}

// Their object names.
inline std::vector<std::string> object_names(const std::vector<QWidget*>& widgets)
{
    std::vector<std::string> names;
    names.reserve(widgets.size());
    for (const auto* widget : widgets)
        names.push_back(widget->objectName().toStdString());
    return names;
}

// That the cycle visits each of `expected` exactly once, in this order, whatever else comes between.
inline void expect_tab_order(const std::vector<std::string>& cycle, const std::vector<std::string>& expected)
{
    std::vector<std::ptrdiff_t> positions;
    for (const auto& name : expected) {
        const auto found = std::ranges::find(cycle, name);
        ASSERT_NE(found, cycle.end()) << name << " is never reached in " << ::testing::PrintToString(cycle);
        EXPECT_EQ(std::ranges::count(cycle, name), 1) << name;
        positions.push_back(found - cycle.begin());
    }
    EXPECT_TRUE(std::ranges::is_sorted(positions)) << ::testing::PrintToString(cycle);
}

} // namespace corvel::testing
