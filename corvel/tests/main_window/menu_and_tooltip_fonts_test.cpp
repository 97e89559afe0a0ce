#include "corvel/tests/testing/main_window_fixture.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "i18n/language.hpp"
#include "ui/theme.hpp"

#include "corvel-core/tests/testing/fresh_process.hpp"

#include <QApplication>
#include <QFontInfo>
#include <QHelpEvent>
#include <QMenu>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace corvel::main_window {
namespace {

// The font Qt resolved for `widget`, against the kit's: the family drawn and its size.
void expect_drawn_in_the_kits_font(const QWidget& widget, const std::string& where)
{
    const QFontInfo kit(QApplication::font());
    const QFontInfo drawn(widget.font());
    EXPECT_EQ(drawn.family(), kit.family()) << where;
    EXPECT_EQ(drawn.pixelSize(), kit.pixelSize()) << where;
}

QWidget* shown_tooltip()
{
    for (auto* window : QApplication::topLevelWidgets())
        if (window->inherits("QTipLabel") && window->isVisible())
            return window;
    return nullptr;
}

// The windows platform hands menus, tooltips and message boxes the system's fonts by class name again each time the
// application's style changes, which every theme change does: a row's menu and a title bar tooltip are checked as
// the running main window shows them, at start, after a theme change and after a language change. In a fresh
// process, since the kit's set-up holds for the whole process.
TEST(MenuAndTooltipFonts, ARowMenuAndATitleBarTooltipDrawInTheKitsFontAfterThemeAndLanguageChanges)
{
    corvel_core::testing::in_fresh_process([] {
        (void)testing::qt_application();
        ui::init_kit();
        ui::Theme::instance().apply(ui::ThemeMode::Light);
        testing::MainWindowFixture f;
        const auto account =
            f.tree.add_file(testing::TRANQUILITY, "Default", corvel_core::SettingsKind::User, "1001").string();
        f.open_window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.store->scan() && !f.store->loading(); }, 10000));

        const auto check = [&](const std::string& when) {
            QWidget* menu_button = nullptr;
            ASSERT_TRUE(QTest::qWaitFor([&] {
                menu_button = f.window->findChild<QWidget*>(QString::fromStdString(account + ":menu"));
                return menu_button != nullptr && menu_button->isVisible();
            })) << when;
            QTest::mouseClick(menu_button, Qt::LeftButton);
            QMenu* menu = nullptr;
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr;
            })) << when;
            ASSERT_TRUE(QTest::qWaitForWindowExposed(menu)) << when;
            expect_drawn_in_the_kits_font(*menu, "the row menu " + when);
            menu->close();

            auto* refresh = f.window->findChild<QWidget*>(QStringLiteral("refresh"));
            ASSERT_NE(refresh, nullptr);
            const QPoint inside = refresh->rect().center();
            QHelpEvent hovered(QEvent::ToolTip, inside, refresh->mapToGlobal(inside));
            QApplication::sendEvent(refresh, &hovered);
            ASSERT_TRUE(QTest::qWaitFor([] { return shown_tooltip() != nullptr; })) << when;
            expect_drawn_in_the_kits_font(*shown_tooltip(), "the refresh button's tooltip " + when);
            QToolTip::hideText();
            // The next tooltip is a label of its own, made with the fonts of then.
            ASSERT_TRUE(QTest::qWaitFor([] {
                const auto windows = QApplication::topLevelWidgets();
                return std::none_of(windows.begin(), windows.end(), [](auto* w) { return w->inherits("QTipLabel"); });
            })) << when;
        };

        check("at start");
        auto* theme = f.window->findChild<QWidget*>(QStringLiteral("toggle-theme"));
        ASSERT_NE(theme, nullptr);
        QTest::mouseClick(theme, Qt::LeftButton);
        ASSERT_EQ(ui::Theme::instance().mode(), ui::ThemeMode::Dark);
        check("after a theme change");
        (void)i18n::set_language("zh-CN");
        check("after a language change");
    });
}

} // namespace
} // namespace corvel::main_window
