#pragma once

// Walking a window with the Tab key, as a keyboard user does.

#include <QApplication>
#include <QTest>
#include <QWidget>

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
    for (const auto* widget : widgets)
        names.push_back(widget->objectName().toStdString());
    return names;
}

} // namespace corvel::testing
