/*
 * Builds the small widgets of the interface one at a time and reads back their text, palette,
 * geometry and dynamic properties. The builders hand out parentless widgets, which a test either
 * keeps in a unique_ptr or gives to a layout whose parent then owns them. Fonts and colours are
 * read once a widget is polished, and geometry once it is shown. Clock and locale are shared by
 * the whole process, so the fixture sets them again after each test.
 */
#include "corvel/tests/testing/app_state.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "corvel/tests/testing/queued_work.hpp"
#include "i18n/i18n.hpp"
#include "ui/builders.hpp"
#include "ui/icons.hpp"
#include "ui/identity.hpp"
#include "ui/option_chips.hpp"
#include "ui/relative_time.hpp"
#include "ui/theme.hpp"

#include <corvel_core/support/clock.hpp>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace corvel::ui {
namespace {

class Builders : public ::testing::Test {
protected:
    Builders() { (void)testing::qt_application(); }
    ~Builders() override
    {
        // One test fixes the clock and switches to Chinese; without these two calls the tests
        // after it would inherit both.
        corvel_core::set_clock_source({});
        i18n::set_current_locale("en");
    }

    testing::KeptAppState kept_state_;
};

TEST_F(Builders, CaptionsUseFullUnicodeUpperCase)
{
    // The sharp s becomes two letters, so the mapping cannot work character by character; Chinese
    // has no case and comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"backups", "BACKUPS"}, {"straße", "STRASSE"}, {"中文备份", "中文备份"}, {"Ünïcode", "ÜNÏCODE"}};
    for (const auto& [text, expected] : cases) {
        const std::unique_ptr<QLabel> label(caption(QString::fromUtf8(text)));
        EXPECT_EQ(label->text(), QString::fromUtf8(expected)) << text;
    }
}

TEST_F(Builders, SectionHeaderHasTheHintOnlyWhenGiven)
{
    const std::unique_ptr<QWidget> plain(section_header(QStringLiteral("Geometry")));
    const std::unique_ptr<QWidget> hinted(section_header(QStringLiteral("Geometry"), QStringLiteral("in pixels")));
    // The hint goes between title and divider: the count rises from 2 to 3 and the divider moves
    // from index 1 to 2.
    ASSERT_EQ(plain->layout()->count(), 2);
    ASSERT_EQ(hinted->layout()->count(), 3);
    EXPECT_EQ(qobject_cast<QLabel*>(hinted->layout()->itemAt(1)->widget())->text(), QStringLiteral("in pixels"));
    EXPECT_EQ(hinted->layout()->itemAt(2)->widget()->property("role"), QStringLiteral("divider"));
}

// The header bar's and the section header's own texts are small, medium and muted; a hint and a count keep their
// softer colours.
TEST_F(Builders, HeaderTextsAreSmallAndMutedInBothThemes)
{
    for (const auto mode : {ThemeMode::Dark, ThemeMode::Light}) {
        // Applied before the widgets are built, and they are built anew for each mode, so none
        // carries colours over from the previous pass.
        Theme::instance().apply(mode);
        const auto& colours = theme();
        const std::unique_ptr<QFrame> bar(section_title_bar(QStringLiteral("Accounts")));
        // The bar becomes the badge's parent here and deletes it.
        bar->layout()->addWidget(count_badge(3));
        const std::unique_ptr<QWidget> header(section_header(QStringLiteral("Geometry"), QStringLiteral("in pixels")));
        // Style sheet fonts and colours reach font() and palette() when a widget is polished,
        // which otherwise waits until it is shown. These are never shown, so it is forced; the
        // call polishes the children too.
        bar->ensurePolished();
        header->ensurePolished();
        // Compared as packed 8-bit channels: QColor's own equality also looks at the colour model
        // and 16-bit channels, and could tell apart colours that paint the same.
        const auto colour = [](const QWidget* widget) {
            return qobject_cast<const QLabel*>(widget)->palette().color(QPalette::WindowText).rgba();
        };
        const auto* title = bar->layout()->itemAt(0)->widget();
        const auto* count = bar->layout()->itemAt(1)->widget();
        const auto* geometry = header->layout()->itemAt(0)->widget();
        const auto* hint = header->layout()->itemAt(1)->widget();
        for (const auto* label : {title, count, geometry, hint}) {
            EXPECT_EQ(label->font().pixelSize(), 12) << qobject_cast<const QLabel*>(label)->text().toStdString();
            EXPECT_EQ(label->font().weight(), QFont::Medium);
        }
        EXPECT_EQ(colour(title), colours.muted_foreground.rgba());
        EXPECT_EQ(colour(geometry), colours.muted_foreground.rgba());
        // Count and hint use the same muted colour as the titles and differ in alpha alone: 0.7
        // and 0.6 of it.
        EXPECT_EQ(colour(count), with_alpha(colours.muted_foreground, 0.7).rgba());
        EXPECT_EQ(colour(hint), with_alpha(colours.muted_foreground, 0.6).rgba());
    }
}

TEST_F(Builders, CountBadgesArePlainDigits)
{
    EXPECT_EQ(std::unique_ptr<QLabel>(count_badge(0))->text(), QStringLiteral("0"));
    // Seven digits, so a grouping separator would show.
    EXPECT_EQ(std::unique_ptr<QLabel>(count_badge(1234567))->text(), QStringLiteral("1234567"));
}

TEST_F(Builders, AnAccentedRowStartsWithItsBar)
{
    const std::unique_ptr<QFrame> plain(list_row(QStringLiteral("/eve/core_char_1.dat")));
    const std::unique_ptr<QFrame> accented(list_row(QStringLiteral("/eve/core_char_2.dat"), QColor(Qt::green)));
    EXPECT_EQ(plain->findChild<QWidget*>(QStringLiteral("accent-bar")), nullptr);
    // first() needs a non-empty list. Children are listed in the order they were added, so the bar
    // has to be created before the row's other contents.
    ASSERT_FALSE(accented->children().isEmpty());
    EXPECT_EQ(accented->children().first()->objectName(), QStringLiteral("accent-bar"));
    EXPECT_EQ(accented->objectName(), QStringLiteral("/eve/core_char_2.dat"));
    EXPECT_GE(plain->minimumHeight(), 44);
    accented->resize(300, 44);
    // Pending resize and layout work is done as the row is shown, so the bar's geometry is read
    // after this: 3 pixels wide over the full 44 of height.
    accented->show();
    EXPECT_EQ(accented->findChild<QWidget*>(QStringLiteral("accent-bar"))->geometry(), QRect(0, 0, 3, 44));
}

TEST_F(Builders, AFlexibleCellTakesWhatTheFixedOnesLeaveAndMayShrinkToNothing)
{
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // 200 characters need far more than the row's 400 pixels, so the widths below hold only if the
    // cell does not insist on room for its text.
    auto* flexible = text_cell(TableColumn{}, QString(200, QLatin1Char('x')));
    auto* fixed = text_cell(TableColumn{112.0f, true}, QStringLiteral("2h ago"));
    layout->addWidget(flexible, 1);
    layout->addWidget(fixed);
    row.resize(400, 44);
    row.show();
    EXPECT_EQ(fixed->width(), 112);
    // 400 - 112 = 288: the stretch of 1 gives this cell all that the fixed one leaves.
    EXPECT_EQ(flexible->width(), 288);
    // Exactly the fixed cell's width, which leaves 0 for the flexible one.
    row.resize(112, 44);
    // Lets layout work that the resize has queued finish before the widths are read.
    testing::run_queued_events();
    EXPECT_EQ(fixed->width(), 112);
    EXPECT_EQ(flexible->width(), 0);
}

TEST_F(Builders, CheckIndicatorAndInputText)
{
    const std::unique_ptr<QWidget> on(check_indicator(true));
    const std::unique_ptr<QWidget> off(check_indicator(false));
    EXPECT_EQ(on->property("role"), QStringLiteral("check-on"));
    EXPECT_FALSE(qobject_cast<QLabel*>(on.get())->pixmap().isNull());
    EXPECT_EQ(off->property("role"), QStringLiteral("check-off"));
    EXPECT_TRUE(qobject_cast<QLabel*>(off.get())->pixmap().isNull());
    EXPECT_EQ(on->size(), QSize(16, 16));

    QLineEdit input(QStringLiteral("  {name} {dps}  "));
    // The two blanks at each end survive: input_text does not trim what was typed.
    EXPECT_EQ(input_text(input), QStringLiteral("  {name} {dps}  "));
}

TEST_F(Builders, RelativeTimeRoundsDownAndNeverGoesBelowJustNow)
{
    const std::uint64_t now = 1'700'000'000;
    corvel_core::set_clock_source([now] { return corvel_core::TimePoint(std::chrono::seconds(now)); });
    // The ages lie on both sides of each change of unit: 59 and 60, 3599 and 3600, 86399 and 86400
    // seconds. 7140 is 1 hour 59 minutes and still reads as one hour. Days are the largest unit
    // tried, up to 30.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "just now"},  {59, "just now"}, {-30, "just now"},  {60, "1m ago"},    {3599, "59m ago"},
        {3600, "1h ago"}, {7140, "1h ago"}, {86399, "23h ago"}, {86400, "1d ago"}, {30 * 86400, "30d ago"},
    };
    // A negative age gives a time after now: -30 becomes 1'700'000'030, which must read as "just
    // now" and not wrap round to a huge age.
    for (const auto& [age, expected] : cases)
        EXPECT_EQ(relative_time(static_cast<std::uint64_t>(static_cast<std::int64_t>(now) - age)),
                  QString::fromUtf8(expected))
            << age;
    i18n::set_current_locale("zh-CN");
    EXPECT_EQ(relative_time(now - 120), QStringLiteral("2 分钟前"));
}

TEST_F(Builders, AvatarsFallBackToTheKindIcon)
{
    using corvel_core::SettingsKind;
    QImage portrait(64, 64, QImage::Format_RGB32);
    portrait.fill(Qt::red);
    const std::unique_ptr<QLabel> with_portrait(avatar(SettingsKind::Char, portrait, 24));
    const std::unique_ptr<QLabel> character(avatar(SettingsKind::Char, std::nullopt, 24));
    const std::unique_ptr<QLabel> account(avatar(SettingsKind::User, std::nullopt, 20));
    // A default QImage is null. The optional does hold a value here, so testing only whether it is
    // set would leave the avatar blank instead of choosing the icon.
    const std::unique_ptr<QLabel> undecodable(avatar(SettingsKind::Char, QImage(), 24));
    EXPECT_EQ(with_portrait->property("shows"), QStringLiteral("portrait"));
    // The 64-pixel portrait is scaled to 24, and (12, 12) is its middle, away from whatever is
    // done at the edges.
    EXPECT_EQ(with_portrait->pixmap().toImage().pixelColor(12, 12), QColor(Qt::red));
    EXPECT_EQ(character->property("shows"), QStringLiteral("icons/rocket.svg"));
    EXPECT_EQ(account->property("shows"), QStringLiteral("icons/user.svg"));
    EXPECT_EQ(undecodable->property("shows"), QStringLiteral("icons/rocket.svg"));
    EXPECT_EQ(account->size(), QSize(20, 20));
}

TEST_F(Builders, ServerBadgesCarryTheirLabelAndFixedColour)
{
    using corvel_core::GameServer;
    const std::tuple<GameServer, const char*, int> cases[] = {{GameServer::Tranquility, "TQ", 160},
                                                              {GameServer::Singularity, "SISI", 280},
                                                              {GameServer::Thunderdome, "TD", 35},
                                                              {GameServer::Serenity, "CN", 200}};
    // Hues are whole degrees on the colour circle; the closest two here, 160 and 200, are 40
    // apart.
    for (const auto& [server, label, hue] : cases) {
        const std::unique_ptr<QLabel> badge(server_badge(server));
        EXPECT_EQ(badge->text(), QString::fromLatin1(label));
        EXPECT_EQ(server_colour(server).hslHue(), hue) << label;
    }
}

TEST_F(Builders, ChipsCallTheHandlerWithTheirIndexWhateverIsSelected)
{
    // The handler captures this by reference, so it is declared before the strip and outlives it.
    std::vector<int> clicks;
    const std::unique_ptr<ChipStrip> strip(option_chips(QStringLiteral("transform-tool"), {"Scale", "Rotate", "Move"},
                                                        7, [&](int index) { clicks.push_back(index); }));
    // Children are found in the order they were added, so chips[i] is the chip with index i.
    const auto chips = strip->findChildren<QPushButton*>();
    ASSERT_EQ(chips.size(), 3);
    for (const auto* chip : chips)
        EXPECT_FALSE(chip->property("selected").toBool()) << "index 7 has no chip";

    // Selecting from code must not call the handler: the clicks compared below hold no entry for
    // it.
    strip->set_selected(1);
    EXPECT_TRUE(chips[1]->property("selected").toBool());
    QTest::mouseClick(chips[1], Qt::LeftButton);
    // Chip 1 is already selected, and each click on it is still reported, hence 1 twice.
    QTest::mouseClick(chips[1], Qt::LeftButton);
    QTest::mouseClick(chips[2], Qt::LeftButton);
    EXPECT_EQ(clicks, (std::vector<int>{1, 1, 2}));

    strip->resize(300, 26);
    strip->show();
    // (300 - 4 - 4) / 3 is 97 with one pixel left over, so a chip may be a pixel off the even
    // share.
    const int share = (300 - 2 * 2 - 2 * 2) / 3;
    for (const auto* chip : chips)
        EXPECT_NEAR(chip->width(), share, 1);

    // No labels, no selection and an empty handler still give a strip, just one without buttons.
    const std::unique_ptr<ChipStrip> empty(option_chips(QStringLiteral("views"), {}, std::nullopt, {}));
    EXPECT_TRUE(empty->findChildren<QPushButton*>().isEmpty());
}

} // namespace
} // namespace corvel::ui
