#include "backups/backup_row.hpp"
#include "corvel/tests/testing/eventually.hpp"
#include "corvel/tests/testing/main_window_fixture.hpp"
#include "corvel/tests/testing/screen_areas.hpp"
#include "file_lists/file_row.hpp"
#include "file_lists/file_section_header.hpp"
#include "file_lists/server_tab_bar.hpp"
#include "i18n/i18n.hpp"
#include "main_view/sort_header.hpp"
#include "ui/elided_label.hpp"
#include "ui/style_sheet.hpp"
#include "ui/theme.hpp"

#include <QLabel>
#include <QStyle>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// The main window held to the smallest screen it meets, 1600 x 1000 at 200 % with a task bar: its tab labels and
// the file lists' headers still read as words, in both languages.
namespace corvel::main_view {
namespace {

// 1600 x 1000 at 200 % less a 48 px task bar.
constexpr QRect SCALED_SCREEN(0, 0, 800, 476);

class SmallWindowLabelsTest : public ::testing::TestWithParam<const char*> {
protected:
    ~SmallWindowLabelsTest() override { i18n::set_current_locale("en"); }

    // The kit's look on the opened window alone (the application keeps its own), once its scan is in.
    void show_scanned_in_kit_look()
    {
        QFont font;
        font.setFamilies(ui::font_families());
        font.setPixelSize(14);
        f.window->setFont(font);
        f.window->setStyleSheet(ui::style_sheet(ui::theme()));
        ASSERT_EVENTUALLY_WITHIN(f.store->scan() && !f.store->loading(), 10000);
    }

    testing::MainWindowFixture f;
};

QString shown_text(const QLabel& label)
{
    const auto* elided = qobject_cast<const ui::ElidedLabel*>(&label);
    return elided != nullptr ? elided->shown_text() : label.text();
}

// Where the label's text is drawn, in `window`'s coordinates.
QRect text_rect(const QLabel& label, const QWidget& window)
{
    const auto text = shown_text(label);
    const QSize size(static_cast<int>(std::ceil(QFontMetricsF(label.font()).horizontalAdvance(text))),
                     label.fontMetrics().height());
    const auto inside = QStyle::alignedRect(label.layoutDirection(), label.alignment(), size, label.contentsRect());
    return QRect(label.mapTo(&window, inside.topLeft()), inside.size());
}

QRect rect_in(const QWidget& widget, const QWidget& window)
{
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

// The text is either whole or cut at a letter's end with the ellipsis, and it is drawn wholly inside the label,
// the label inside its tab and the tab inside the bar.
void expect_whole_or_elided(const QLabel& label, const QWidget& tab, const QWidget& bar, const QWidget& window)
{
    const auto shown = shown_text(label);
    SCOPED_TRACE(label.text().toStdString() + " shown as " + shown.toStdString());
    EXPECT_TRUE(shown == label.text() || shown.endsWith(QChar(0x2026)));
    EXPECT_TRUE(rect_in(label, window).contains(text_rect(label, window)));
    EXPECT_TRUE(rect_in(tab, window).contains(rect_in(label, window)));
    EXPECT_TRUE(rect_in(bar, window).contains(rect_in(tab, window)));
}

TEST_P(SmallWindowLabelsTest, TabLabelsAreWholeOrElidedAndTheNameChevronKeepsClearOfTheTimeLabel)
{
    i18n::set_current_locale(GetParam());
    // Every server's tab, and a profile whose name takes more than the name column has.
    f.build_realistic_root();
    f.tree.add_file("c_eve_sharedcache_thunderdome", "Default", corvel_core::SettingsKind::User, "6001");
    f.tree.add_file(testing::TRANQUILITY, "Logistics wing and the jump freighter alts", corvel_core::SettingsKind::User,
                    "1003");
    const testing::ScopedScreenArea area(SCALED_SCREEN);
    f.open_window(std::nullopt);
    ASSERT_NO_FATAL_FAILURE(show_scanned_in_kit_look());
    QCoreApplication::processEvents();
    ASSERT_EQ(f.window->size(), SCALED_SCREEN.size());
    auto& window = *f.window;

    const auto* bar = window.findChild<QWidget*>(QStringLiteral("server-tabs"));
    ASSERT_NE(bar, nullptr);
    const auto tabs = window.findChildren<file_lists::ServerTabButton*>();
    ASSERT_EQ(tabs.size(), 5);
    for (const auto* tab : tabs) {
        const auto* label = tab->findChild<QLabel*>(QStringLiteral("tab-label"));
        ASSERT_NE(label, nullptr);
        expect_whole_or_elided(*label, *tab, *bar, window);
        if (const auto* count = tab->findChild<QLabel*>(QStringLiteral("tab-count")))
            expect_whole_or_elided(*count, *tab, *bar, window);
    }

    int sections = 0;
    for (const auto* section : window.findChildren<file_lists::FileSectionHeader*>()) {
        if (!section->isVisible())
            continue;
        ++sections;
        const SortHeader* name = nullptr;
        const SortHeader* time = nullptr;
        for (const auto* header : section->findChildren<SortHeader*>())
            (header->column() == SortColumn::Name ? name : time) = header;
        ASSERT_TRUE(name != nullptr && time != nullptr);
        const auto* chevron = name->findChild<QLabel*>(QStringLiteral("chevron"));
        ASSERT_TRUE(chevron != nullptr && chevron->isVisible());
        EXPECT_GE(chevron->width(), chevron->sizeHint().width()) << "the chevron is drawn whole";
        const auto chevron_rect = rect_in(*chevron, window);
        EXPECT_TRUE(rect_in(*name, window).contains(chevron_rect));
        for (const auto* label : time->findChildren<QLabel*>()) {
            if (label == time->findChild<QLabel*>(QStringLiteral("chevron")) || !label->isVisible())
                continue;
            const auto modified = text_rect(*label, window);
            SCOPED_TRACE(label->text().toStdString());
            // A blank between them, not only no overlap.
            EXPECT_FALSE(chevron_rect.adjusted(-2, 0, 2, 0).intersects(modified))
                << "chevron ends at " << chevron_rect.right() << ", the time label's text starts at "
                << modified.left();
        }
    }
    EXPECT_GT(sections, 0);

    // A long name or corporation ends before the age, with a blank between them, as in the header.
    int rows = 0;
    for (const auto* row : window.findChildren<file_lists::FileRow*>()) {
        const auto* line = row->findChild<QWidget*>(QStringLiteral("name-line"));
        const auto* age = row->findChild<QLabel*>(QStringLiteral("age"));
        if (!row->isVisible() || line == nullptr || age == nullptr)
            continue;
        ++rows;
        const auto age_text = text_rect(*age, window);
        EXPECT_LE(rect_in(*line, window).right() + 2, age_text.left()) << age->text().toStdString();
    }
    EXPECT_GT(rows, 0);
    f.window->drone_catalog_job().waitForFinished();
}

// A backup's long name, owner or place ends in "…" before the age, with a blank between them, as in a file row.
TEST_P(SmallWindowLabelsTest, BackupNamesEndBeforeTheAgeWithABlank)
{
    i18n::set_current_locale(GetParam());
    auto backups = testing::eight_backups();
    backups.push_back({"Before the fleet moved its jump freighters to the new staging system",
                       corvel_core::SettingsKind::User, "1001", 2 * 86400});
    backups.push_back({"Tranquility main before the patch", corvel_core::SettingsKind::Char, "90000001", 3 * 86400});
    f.build_realistic_root(backups);
    const testing::ScopedScreenArea area(SCALED_SCREEN);
    f.open_window(std::nullopt);
    ASSERT_NO_FATAL_FAILURE(show_scanned_in_kit_look());
    (void)f.view().select_server_tab(ServerTab::Backups);
    f.view().sync();
    QCoreApplication::processEvents();
    auto& window = *f.window;

    int cut = 0;
    int rows = 0;
    for (const auto* row : window.findChildren<backups::BackupRow*>()) {
        const auto* age = row->findChild<QLabel*>(QStringLiteral("age"));
        if (!row->isVisible() || age == nullptr || age->text().isEmpty())
            continue;
        ++rows;
        const auto age_text = text_rect(*age, window);
        for (const auto* part : row->findChildren<ui::ElidedLabel*>()) {
            if (!part->isVisible() || part->text().isEmpty() || part->width() == 0)
                continue;
            cut += part->shown_text() != part->text() ? 1 : 0;
            EXPECT_LE(text_rect(*part, window).right() + 2, age_text.left())
                << part->shown_text().toStdString() << " runs into " << age->text().toStdString();
        }
    }
    EXPECT_GT(rows, 0);
    EXPECT_GT(cut, 0) << "a long text was cut";
    f.window->drone_catalog_job().waitForFinished();
}

INSTANTIATE_TEST_SUITE_P(Locales, SmallWindowLabelsTest, ::testing::Values("en", "zh-CN"), [](const auto& info) {
    return info.param == std::string("en") ? std::string("English") : std::string("Chinese");
});

} // namespace
} // namespace corvel::main_view
