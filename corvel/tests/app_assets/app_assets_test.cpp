/*
 * Checks the program's own icon table, the listing and loading of icons by path across that table
 * and the kit's, and the drawing of an icon in a given colour. Where both tables hold a path, the
 * listing must name it once and loading must return the program's own drawing. Only the drawing
 * test needs the Qt application.
 */
#include "app_assets/app_assets.hpp"
#include "app_assets/icon_tables.hpp"
#include "corvel/tests/testing/qt_application.hpp"
#include "ui/icons.hpp"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace corvel::app_assets {
namespace {

constexpr std::string_view opening =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" fill=\"none\" "
    "stroke=\"currentColor\" stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";

TEST(AppAssets, OwnIconsAreSixtyThreeLineDrawingsWithTheCommonOpening)
{
    // Must stop the test on failure, since entry 61, the last but one of 63, is read by index
    // below.
    ASSERT_EQ(OWN_ICONS.size(), 63u);
    EXPECT_EQ(OWN_ICONS.front().path, "icons/app-window.svg");
    EXPECT_EQ(OWN_ICONS[61].path, "icons/corvel.svg");
    EXPECT_EQ(OWN_ICONS.back().path, "icons/x.svg");
    for (const auto& icon : OWN_ICONS) {
        EXPECT_TRUE(icon.svg.starts_with(opening)) << icon.path;
        EXPECT_TRUE(icon.svg.ends_with("</svg>\n")) << icon.path;
        for (const auto element : {"<polygon", "<ellipse", "<g", "<text"})
            EXPECT_EQ(icon.svg.find(element), std::string_view::npos) << icon.path << " uses " << element;
    }
}

TEST(AppAssets, ListMergesOwnAndKitPathsSortedAndOnce)
{
    const auto icons = list("icons/");
    EXPECT_TRUE(std::ranges::is_sorted(icons));
    // Equal neighbours are the only duplicates a sorted list can have.
    EXPECT_EQ(std::ranges::adjacent_find(icons), icons.end());
    const std::set<std::string_view> listed(icons.begin(), icons.end());
    for (const auto table : {OWN_ICONS, KIT_ICONS})
        for (const auto& icon : table)
            EXPECT_TRUE(listed.contains(icon.path)) << icon.path;
    EXPECT_EQ(std::ranges::count(icons, std::string_view("icons/user.svg")), 1);
    // The empty prefix matches every path, so equal sizes mean that no icon lies outside "icons/".
    EXPECT_EQ(list("").size(), icons.size());
    EXPECT_TRUE(list("icons/zz").empty());
}

TEST(AppAssets, LoadPrefersOwnIconsAndMatchesPathsExactly)
{
    const auto own_user = std::ranges::find(OWN_ICONS, std::string_view("icons/user.svg"), &IconAsset::path);
    ASSERT_NE(own_user, std::ranges::end(OWN_ICONS));
    // The comparison below is of addresses, not text: a copy with the same content would fail it.
    const auto user = load("icons/user.svg");
    ASSERT_TRUE(user.has_value());
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): asserted just above
    EXPECT_EQ(user->data(), own_user->svg.data()) << "the program's own drawing, not the kit's copy";
    EXPECT_FALSE(load("icons/User.svg"));
    EXPECT_TRUE(load("icons/chevron-down.svg")) << "a kit icon";
    EXPECT_FALSE(load("icons/no-such-icon.svg"));
}

TEST(AppAssets, IconsTakeTheColourTheyAreDrawnIn)
{
    (void)testing::qt_application();
    const auto red = ui::icon_pixmap("icons/minus.svg", QColor(Qt::red), 24).toImage();
    // The same path in a second colour: a pixmap remembered by path alone would come back red.
    const auto blue = ui::icon_pixmap("icons/minus.svg", QColor(Qt::blue), 24).toImage();
    // The minus sign's stroke crosses the middle of the grid.
    EXPECT_EQ(red.pixelColor(12, 12).rgb(), QColor(Qt::red).rgb());
    EXPECT_EQ(blue.pixelColor(12, 12).rgb(), QColor(Qt::blue).rgb());
    // Drawn at 24 pixels, the grid's own size, a stroke 2 wide around row 12 stays far from row 2,
    // which must be left transparent.
    EXPECT_EQ(red.pixelColor(12, 2).alpha(), 0);
}

} // namespace
} // namespace corvel::app_assets
