/*
 * Saves a picture of the whole application window and one of a page of shared widgets, and checks
 * that the Chinese font can draw the Chinese texts. The picture test runs once for each entry of
 * testing::LOOKS: it starts an AppShell against a loopback server, waits until it has settled,
 * then builds gallery() and raises toasts on it. gallery() takes its texts in the locale that is
 * current when it is called. The font test uses neither the shell nor a look, only the Qt
 * application.
 */
#include "app_shell.hpp"
#include "corvel/tests/testing/eventually.hpp"
#include "corvel/tests/testing/loopback_web.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "corvel/tests/testing/screenshots.hpp"
#include "i18n/builtin_tables.hpp"
#include "i18n/i18n.hpp"
#include "i18n/locale_table.hpp"
#include "main_view/main_view.hpp"
#include "main_window/main_window.hpp"
#include "store/store.hpp"
#include "ui/builders.hpp"
#include "ui/identity.hpp"
#include "ui/option_chips.hpp"
#include "ui/relative_time.hpp"
#include "ui/theme.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/settings/paths.hpp>
#include <corvel_core/support/clock.hpp>

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>

// Pictures of the main window and the shared elements in both themes and both languages.
namespace corvel {
namespace {

class Screenshots : public testing::ScreenshotTest {
protected:
    // The shell gets its endpoints from this server. As a fixture member it outlives the shell,
    // which is local to the test body.
    testing::LoopbackWeb web_;
};

// Sample rows, chips, badges and toasts as the views will use them.
QWidget* gallery()
{
    using namespace ui;
    auto* page = new QWidget;
    page->setProperty("role", "window");
    // Asks Qt to paint the style sheet's background on this plain widget; the role property set
    // above is what a style rule can select it by.
    page->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = header_bar();
    bar->layout()->addWidget(caption(translate("list.characters")));
    bar->layout()->addWidget(count_badge(2));
    // addStretch() belongs to the box layouts and not to QLayout, hence the cast, which holds only
    // while header_bar() uses a horizontal layout. The stretch takes the free width and keeps the
    // caption and the badge on the left.
    static_cast<QHBoxLayout*>(bar->layout())->addStretch(1);
    column->addWidget(bar);
    // The rows' times are counted back from now, so the pictures read the same on any day: 7200
    // seconds are two hours, 3 * 86400 three days, and 30 half a minute.
    const auto now = corvel_core::unix_seconds(corvel_core::clock_now());
    // fromHslF() wants the hue between 0 and 1, so degrees are divided by 360: 212 becomes about
    // 0.59. The last row has no accent and only digits for a name.
    const std::tuple<const char*, corvel_core::GameServer, std::uint64_t, std::optional<QColor>> rows[] = {
        {"Aria Voss", corvel_core::GameServer::Tranquility, now - 7200, QColor::fromHslF(212 / 360.0f, 0.9f, 0.6f)},
        {"Kestrel Dane", corvel_core::GameServer::Singularity, now - 3 * 86400,
         QColor::fromHslF(152 / 360.0f, 0.62f, 0.48f)},
        {"12345678", corvel_core::GameServer::Serenity, now - 30, std::nullopt},
    };
    for (const auto& [name, server, modified, accent] : rows) {
        auto* row = list_row(QString::fromUtf8(name), accent);
        auto* cells = static_cast<QHBoxLayout*>(row->layout());
        cells->addWidget(
            table_cell(TableColumn{36.0f, false}, avatar(corvel_core::SettingsKind::Char, std::nullopt, 24)));
        // The only cell with a stretch factor, so the name takes the width the other cells leave.
        cells->addWidget(text_cell(TableColumn{}, QString::fromUtf8(name)), 1);
        cells->addWidget(table_cell(TableColumn{44.0f, true}, server_badge(server)));
        cells->addWidget(text_cell(TableColumn{112.0f, true}, relative_time(modified)));
        column->addWidget(row);
    }
    auto* padded = new QWidget;
    auto* inner = new QVBoxLayout(padded);
    inner->setContentsMargins(16, 12, 16, 12);
    inner->setSpacing(10);
    inner->addWidget(section_header(translate("settings.language"), translate("common.loading")));
    inner->addWidget(option_chips(QStringLiteral("language"), {QStringLiteral("English"), QStringLiteral("中文")},
                                  i18n::current_locale() == "zh-CN" ? 1 : 0, {}));
    auto* ticks = new QHBoxLayout;
    ticks->addWidget(check_indicator(true));
    ticks->addWidget(check_indicator(false));
    ticks->addStretch(1);
    inner->addLayout(ticks);
    inner->addStretch(1);
    // The page's remaining height goes to this block, and the stretch at its end keeps its
    // elements at the top.
    column->addWidget(padded, 1);
    return page;
}

TEST_P(Screenshots, MainWindowAndSharedElements)
{
    AppShell shell(corvel_core::app_data_dir(), web_.endpoints());
    auto& window = shell.main_window();
    // Both conditions are needed: a window can be assembled while the store is still loading, and
    // the picture would then show an unfinished list.
    ASSERT_EVENTUALLY_WITHIN(window.assembled() && !shell.store().loading(), 10000);
    testing::save_screenshot(window, file("main-window"));

    // The page has no parent, so the pointer owns it together with its child widgets.
    const std::unique_ptr<QWidget> page(gallery());
    page->resize(640, 420);
    page->show();
    ui::toast(*page, translate("toast.dataRefreshed"),
              translate("toast.dataRefreshedDesc", {{"servers", "2"}, {"backups", "14"}}));
    // The empty second text shows a toast that has a title only.
    ui::toast_success(*page, translate("toast.customPathSet"), QString());
    main_view::show_file_set_aside(
        *page, QStringLiteral("/home/pilot/.config/com.zemblor.corvel/aliases.json.broken-1700000000"),
        corvel_core::SetAsideReason::unparsable);
    testing::save_screenshot(*page, file("shared-elements"));
}

INSTANTIATE_TEST_SUITE_P(Looks, Screenshots, ::testing::ValuesIn(testing::LOOKS), testing::look_name);

// Splits each text into code points with toUcs4(), so a character outside the basic plane counts
// once and not as two surrogates, and asks the font for each. A missing glyph is reported with its
// table key and the loop goes on, so one run lists them all.
TEST(ChineseFont, CoversEveryCharacterOfTheChineseTable)
{
    (void)testing::qt_application();
    // Qt silently substitutes another family for one that is not installed, and the check would
    // then judge the wrong font; the test is skipped instead.
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK SC")))
        GTEST_SKIP() << "Noto Sans CJK SC is not installed (scripts/setup installs fonts-noto-cjk)";
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    const QFontMetrics metrics(font);
    for (const auto& [key, text] : i18n::parse_locale_table(i18n::SIMPLIFIED_CHINESE_TABLE)) {
        const auto characters = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUcs4();
        for (const auto character : characters)
            EXPECT_TRUE(metrics.inFontUcs4(character))
                << std::string(key) << ": U+" << std::hex << character << " has no glyph";
    }
}

} // namespace
} // namespace corvel
