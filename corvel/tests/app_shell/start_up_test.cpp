#include "app_shell.hpp"
#include "corvel/tests/testing/app_state.hpp"
#include "corvel/tests/testing/eventually.hpp"
#include "corvel/tests/testing/loopback_web.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/temp_dir.hpp"
#include "corvel/tests/testing/temp_home.hpp"
#include "i18n/i18n.hpp"
#include "logging/logging.hpp"
#include "main_view/main_view.hpp"
#include "main_window/main_window.hpp"
#include "store/store.hpp"
#include "ui/theme.hpp"

#include <corvel_core/settings/document.hpp>
#include <corvel_core/settings/paths.hpp>
#include <corvel_core/support/platform.hpp>

#include "corvel-core/tests/testing/fresh_process.hpp"
#include "corvel-core/tests/testing/settings_tree.hpp"

#include <QApplication>
#include <QByteArray>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace corvel {
namespace {

using testing::lines_of;
using testing::read_text;
using testing::write_text;

// The log's first line names the system the program was built for.
#ifdef _WIN32
constexpr const char* BANNER = "[INFO  corvel::logging] Corvel 0.8.1 on windows x86_64";
#else
constexpr const char* BANNER = "[INFO  corvel::logging] Corvel 0.8.1 on linux x86_64";
#endif

// Points the known folders at a temporary home, so the application folder and the settings root are ours.
class StartUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::point_known_folders_at(home_.path());
        qunsetenv(logging::FILTER_VARIABLE);
        qputenv(logging::STYLE_VARIABLE, "never");
        data_dir_ = corvel_core::app_data_dir();
        (void)testing::qt_application();
    }

    void TearDown() override { i18n::set_current_locale("en"); }

    // The app shell sets up the kit, its theme and its locale for the whole process.
    testing::KeptAppState kept_state_;
    testing::TempDir home_;
    testing::LoopbackWeb web_;
    std::filesystem::path data_dir_;
};

// Logging is set up once per process: in a fresh one.
TEST_F(StartUp, OpensTheMainWindowAfterAFreshLogWithTheBanner)
{
    corvel_core::testing::in_fresh_process([&] {
        ASSERT_EQ(data_dir_, home_.path() / "config" / "com.zemblor.corvel");
        const auto log_file = data_dir_ / "corvel.log";
        write_text(log_file, "a record of an earlier run\n");

        logging::init_logging(log_file);
        logging::log_banner(log_file);
        logging::logger("corvel::logging")->debug("not written with the default filter");
        logging::logger("some_library")->warn("written: warnings of any target pass");
        AppShell shell(data_dir_, web_.endpoints());

        const auto& window = shell.main_window();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.size(), QSize(1000, 700));
        EXPECT_EQ(window.minimumSize(), QSize(1000, 600));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Corvel"));
        EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        auto& resizable = shell.main_window();
        resizable.resize(800, 500);
        EXPECT_EQ(resizable.size(), QSize(1000, 600));

        EXPECT_TRUE(shell.store().config().auto_backup);
        EXPECT_EQ(i18n::current_locale(), "en");

        // The drone catalog refresh of start-up finds nothing on the loopback server: one warning, nothing shown.
        shell.main_window().drone_catalog_job().waitForFinished();
        const auto lines = lines_of(read_text(log_file));
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0], BANNER);
        EXPECT_EQ(lines[1], "[INFO  corvel::logging] Logging to " + corvel_core::platform::path_text(log_file));
        EXPECT_EQ(lines[2], "[WARN  some_library] written: warnings of any target pass");
        EXPECT_TRUE(lines[3].starts_with("[WARN  corvel::main_window] Drone catalog refresh failed: ")) << lines[3];
    });
}

// Notes what the main window held when any of its widgets was first painted.
class FirstPaint final : public QObject {
public:
    explicit FirstPaint(const main_window::MainWindow& window) : window_(window) { qApp->installEventFilter(this); }

    std::optional<bool> assembled;
    QString content_shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto* widget = event->type() == QEvent::Paint ? qobject_cast<const QWidget*>(watched) : nullptr;
        if (!assembled && widget != nullptr && widget->window() == &window_) {
            assembled = window_.assembled();
            content_shown =
                window_.findChild<QStackedWidget*>(QStringLiteral("content"))->currentWidget()->objectName();
        }
        return false;
    }

private:
    const main_window::MainWindow& window_;
};

// The first frame is the title bar over the loading state; the panes, and the scan with them, come after it, the
// focus where it was. The fallback for a window never painted is put off past the test, so that a slow start cannot
// let it build the panes before the first paint.
TEST_F(StartUp, TheFirstFrameComesBeforeThePanesAndTheScan)
{
    corvel_core::testing::SettingsTree tree;
    (void)tree.add_file("c_eve_tq_tranquility", "Default", corvel_core::SettingsKind::User, "100");
    // Through the JSON library, which escapes the backslashes of a Windows path.
    write_text(data_dir_ / "settings.json",
               corvel_core::Json{{"customEvePath", corvel_core::platform::path_text(tree.root())}}.dump());
    AppShell shell(data_dir_, web_.endpoints(), std::chrono::hours(24));
    auto& window = shell.main_window();
    FirstPaint first_paint(window);

    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.assembled());
    for (const auto* name : {"settings", "toggle-theme", "refresh"})
        EXPECT_NE(window.findChild<QToolButton*>(QString::fromLatin1(name)), nullptr) << name;
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.assembled() && shell.store().scan() != nullptr; }, 10000));
    EXPECT_EQ(first_paint.assembled, false);
    EXPECT_EQ(first_paint.content_shown, QStringLiteral("loading-state"));
    const auto* content = window.findChild<QStackedWidget*>(QStringLiteral("content"));
    ASSERT_EVENTUALLY(content->currentWidget()->objectName() == QStringLiteral("body"));
    EXPECT_EQ(window.focusWidget(), &window.view());

    // Tab goes the way it goes in a window built whole.
    const auto tab_order = [](QWidget& root) {
        std::vector<QString> names;
        for (auto* widget = root.nextInFocusChain(); widget != &root; widget = widget->nextInFocusChain())
            if (widget->isVisibleTo(&root) && (widget->focusPolicy() & Qt::TabFocus) != 0)
                names.push_back(widget->objectName());
        return names;
    };
    main_window::MainWindow whole(web_.endpoints());
    whole.show();
    const auto* whole_content = whole.findChild<QStackedWidget*>(QStringLiteral("content"));
    ASSERT_EVENTUALLY(whole_content->currentWidget()->objectName() == QStringLiteral("body"));
    testing::run_queued_work();
    EXPECT_FALSE(tab_order(window).empty());
    EXPECT_EQ(tab_order(window), tab_order(whole));
}

TEST_F(StartUp, AppliesTheConfiguredThemeAndLocale)
{
    write_text(data_dir_ / "settings.json", R"({"theme": "dark", "locale": "zh-CN"})");
    AppShell shell(data_dir_, web_.endpoints());

    EXPECT_EQ(ui::Theme::instance().mode(), ui::ThemeMode::Dark);
    EXPECT_EQ(i18n::current_locale(), "zh-CN");
    const auto* loading = shell.main_window().findChild<QLabel*>(QStringLiteral("loading"));
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->text(), QStringLiteral("加载中..."));
}

TEST_F(StartUp, ALocaleWithoutATableShowsEnglish)
{
    write_text(data_dir_ / "settings.json", R"({"theme": "light", "locale": "fr"})");
    AppShell shell(data_dir_, web_.endpoints());

    EXPECT_EQ(ui::Theme::instance().mode(), ui::ThemeMode::Light);
    EXPECT_EQ(i18n::current_locale(), "fr");
    EXPECT_EQ(shell.main_window().findChild<QLabel*>(QStringLiteral("loading"))->text(), QStringLiteral("Loading..."));
}

TEST_F(StartUp, ASecondStartBringsTheMainWindowOrTheOpenEditorForward)
{
    AppShell shell(data_dir_, web_.endpoints());
    auto& window = shell.main_window();
    QWidget editor(nullptr, Qt::Window);
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));

    window.showMinimized();
    shell.bring_forward();
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));

    // The main window was closed while an editor stayed open: the editor comes forward.
    window.close();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.hide();
    shell.bring_forward();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&editor));
}

} // namespace
} // namespace corvel
