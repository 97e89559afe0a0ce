#include "corvel/tests/testing/screenshots.hpp"

#include "i18n/i18n.hpp"
#include "ui/theme.hpp"

#include "corvel/tests/testing/qt_application.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "corvel/tests/testing/temp_home.hpp"

#include <corvel_core/settings/paths.hpp>

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <cstdlib>
#include <vector>

namespace corvel::testing {
namespace {

std::filesystem::path screenshot_dir()
{
    const char* dir = std::getenv("CORVEL_SCREENSHOT_DIR");
    return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::current_path() / "screenshots";
}

// A fixed wait let a loaded machine take the picture between two layout passes (a half laid out panel): take it
// once what is queued has run and two grabs in a row agree, or after about two seconds for a view that keeps moving
// (a spinner). The pause between the grabs is how long a picture must hold, not a wait for anything.
template <typename Grab> QImage settled_picture(Grab grab)
{
    run_queued_events();
    QImage last = grab();
    for (int attempt = 0; attempt < 40; ++attempt) {
        QTest::qWait(50);
        QImage next = grab();
        if (next == last)
            return next;
        last = std::move(next);
    }
    return last;
}

} // namespace

std::string look_name(const ::testing::TestParamInfo<Look>& info)
{
    return std::string(info.param.theme) + "_" + (std::string(info.param.locale) == "en" ? "en" : "zhCN");
}

void ScreenshotTest::SetUp()
{
    point_known_folders_at(home_.path());
    (void)qt_application();
    write_text(corvel_core::app_data_dir() / "settings.json",
               std::string(R"({"theme": ")") + GetParam().theme + R"(", "locale": ")" + GetParam().locale + "\"}");
    std::filesystem::create_directories(screenshot_dir());
}

void ScreenshotTest::TearDown()
{
    i18n::set_current_locale("en");
}

void ScreenshotTest::apply_look() const
{
    testing::apply_look(GetParam());
}

void apply_look(const Look& look)
{
    ui::init_kit();
    i18n::set_current_locale(look.locale);
    ui::Theme::instance().apply(std::string(look.theme) == "dark" ? ui::ThemeMode::Dark : ui::ThemeMode::Light);
}

std::filesystem::path ScreenshotTest::file(const char* what) const
{
    return screenshot_path(what, GetParam());
}

std::filesystem::path screenshot_path(const char* what, const Look& look)
{
    std::filesystem::create_directories(screenshot_dir());
    return screenshot_dir() / (std::string(what) + "-" + look.theme + "-" + look.locale + ".png");
}

void save_screenshot(QWidget& widget, const std::filesystem::path& path)
{
    const auto image = settled_picture([&] { return widget.grab().toImage(); });
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG")) << path;
    EXPECT_GT(std::filesystem::file_size(path), 1000u) << path;
}

} // namespace corvel::testing

namespace corvel::testing {

void save_composed_screenshot(QWidget& window, std::initializer_list<QWidget*> over, const std::filesystem::path& path)
{
    // A menu that closes while the picture settles may be deleted with it: a picture without it is a failure to tell,
    // never a grab of freed memory.
    std::vector<QPointer<QWidget>> shown;
    for (auto* widget : over)
        if (widget != nullptr)
            shown.emplace_back(widget);
    const auto image = settled_picture([&] {
        QImage composed = window.grab().toImage();
        QPainter painter(&composed);
        const auto origin = window.mapToGlobal(QPoint(0, 0));
        for (const auto& widget : shown)
            if (widget != nullptr && widget->isVisible())
                painter.drawPixmap(widget->mapToGlobal(QPoint(0, 0)) - origin, widget->grab());
        painter.end();
        return composed;
    });
    for (const auto& widget : shown)
        ASSERT_TRUE(widget != nullptr && widget->isVisible()) << "closed before its picture was taken: " << path;
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG")) << path;
    EXPECT_GT(std::filesystem::file_size(path), 1000u) << path;
}

} // namespace corvel::testing
