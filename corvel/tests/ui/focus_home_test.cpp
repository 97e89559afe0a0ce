// Where a window's keyboard focus goes back to when it is activated again, with the events in the order each
// system sends them.

#include "corvel/tests/testing/qt_application.hpp"
#include "ui/focus_home.hpp"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace corvel::ui {
namespace {

// A window whose content holds a list (its home) and a button, and another window to hand the activation to.
struct TwoWindows {
    TwoWindows()
    {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(content);
        auto* inner = new QVBoxLayout(content);
        list->setObjectName(QStringLiteral("list"));
        list->setFocusPolicy(Qt::StrongFocus);
        inner->addWidget(list);
        button->setObjectName(QStringLiteral("button"));
        inner->addWidget(button);
        set_focus_home(*content, [this] { return list; });
        window.show();
        other.show();
        activate(window);
        button->setFocus(Qt::TabFocusReason);
    }

    static void activate(QWidget& shown)
    {
        shown.activateWindow();
        QApplication::setActiveWindow(&shown);
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown.isActiveWindow());
    }

    QWidget window;
    QWidget* content = new QWidget;
    QWidget* list = new QWidget;
    QPushButton* button = new QPushButton(QStringLiteral("Copy"));
    QWidget other;
};

TEST(FocusHome, ActivatedAgainTheWindowGivesTheFocusBackToTheControlThatHeldIt)
{
    (void)testing::qt_application();
    struct Case {
        const char* name;
        // What happens to the button's focus as the other window takes over.
        bool loses_focus_first;
    };
    const Case cases[] = {
        // Qt's own order: the activation moves, and the focus with it.
        {"the activation moves first", false},
        // Windows' order: the window's keyboard goes to nothing while it is still the active one, then it is told
        // another window is active. That is no drift of the focus within the window.
        {"the keyboard is taken first", true},
    };
    for (const auto& [name, loses_focus_first] : cases) {
        SCOPED_TRACE(name);
        TwoWindows windows;
        ASSERT_EQ(QApplication::focusWidget(), windows.button);
        if (loses_focus_first)
            windows.button->clearFocus();
        TwoWindows::activate(windows.other);
        TwoWindows::activate(windows.window);
        EXPECT_EQ(QApplication::focusWidget(), windows.button)
            << (QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->objectName().toStdString()
                                                       : std::string("nothing"));
    }
}

} // namespace
} // namespace corvel::ui
