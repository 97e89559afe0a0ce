/*
 * Compares the share texts with exact expected strings, mostly through tables of cases that one
 * loop runs. The contents and diffs are built in memory and handed straight to the text functions,
 * so no dialog is opened. The locale is state that the cases share: the expected strings are
 * English except where a case switches to Chinese, and the fixture puts English back after each
 * test.
 */
#include "i18n/i18n.hpp"
#include "share/change_text.hpp"
#include "share/share_export_dialog.hpp"
#include "share/share_texts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The texts the share dialogs make of a pack's groups: labels, counts, item summaries, change texts, file stems.
namespace corvel::share {
namespace {

using corvel_core::ChangeCounts;
using corvel_core::ShareGroupContent;
using corvel_core::ShareGroupDiff;

class ShareTexts : public ::testing::Test {
protected:
    // Runs even when an assertion has ended the test early, so Chinese cannot leak into the
    // English strings of the next one.
    ~ShareTexts() override { i18n::set_current_locale("en"); }
};

// Numbers the names from 1, so an expected text can be written by hand: formations(2) holds F1 and
// F2, and formations(0) is empty.
corvel_core::FormationsContent formations(int count)
{
    corvel_core::FormationsContent content;
    for (int number = 1; number <= count; ++number)
        content.formations.push_back({"F" + std::to_string(number), 8});
    return content;
}

// With ten formations, F1 to F8 are listed and 10 - 8 = 2 gives "+2 more"; exactly eight gets no
// suffix.
TEST_F(ShareTexts, SummariesListEightItemsThenHowManyMore)
{
    struct Case {
        const char* what;
        ShareGroupContent content;
        // No value means there is nothing to list, which is not the same as an empty text. The
        // counts text is still made then.
        std::optional<QString> summary;
        QString counts;
    };
    // A tab is listed with its profile in brackets, and a profile stands alone only if no tab uses
    // it. Main takes PvP and Mining takes PvE, so Travel is the one left over. Two tabs of one
    // profile are both listed, though the counts say one profile.
    const Case cases[] = {
        {"eight formations", formations(8), QStringLiteral("F1, F2, F3, F4, F5, F6, F7, F8"),
         QStringLiteral("8 formation(s)")},
        {"nine formations", formations(9), QStringLiteral("F1, F2, F3, F4, F5, F6, F7, F8, +1 more"),
         QStringLiteral("9 formation(s)")},
        {"ten formations", formations(10), QStringLiteral("F1, F2, F3, F4, F5, F6, F7, F8, +2 more"),
         QStringLiteral("10 formation(s)")},
        {"no formations", formations(0), std::nullopt, QStringLiteral("0 formation(s)")},
        {"tabs, then the profiles no tab shows",
         corvel_core::OverviewContent{{"PvE", "PvP", "Travel"}, {{"Main", "PvP"}, {"Mining", "PvE"}}},
         QStringLiteral("Main (PvP), Mining (PvE), Travel"), QStringLiteral("3 profile(s), 2 tab(s)")},
        {"profiles without tabs", corvel_core::OverviewContent{{"A", "B"}, {}}, QStringLiteral("A, B"),
         QStringLiteral("2 profile(s), 0 tab(s)")},
        {"two tabs of one profile", corvel_core::OverviewContent{{"PvP"}, {{"One", "PvP"}, {"Two", "PvP"}}},
         QStringLiteral("One (PvP), Two (PvP)"), QStringLiteral("1 profile(s), 2 tab(s)")},
        {"dialogs by title, unknown keys as they are", corvel_core::DialogsContent{{"AskQuitGame", "No_Such_Key"}},
         QStringLiteral("Quit the game?, No_Such_Key"), QStringLiteral("2 dialog(s)")},
        {"settings never have a summary", corvel_core::SettingsContent{1234}, std::nullopt,
         QStringLiteral("1234 setting(s)")},
    };
    for (const auto& test : cases) {
        // The rows share the same two checks, so a failure needs the row's name to be traced.
        SCOPED_TRACE(test.what);
        EXPECT_EQ(summarize_group_items(test.content), test.summary);
        EXPECT_EQ(group_counts_text(test.content), test.counts);
    }
}

// The items are joined with ", " in Chinese too, as in every language.
TEST_F(ShareTexts, ChineseTextsAreWholeChineseTexts)
{
    i18n::set_current_locale("zh-CN");
    // A key without a title stays as it is in this language too.
    EXPECT_EQ(summarize_group_items(corvel_core::DialogsContent{{"AskQuitGame", "No_Such_Key"}}),
              QStringLiteral("退出游戏？, No_Such_Key"));
    EXPECT_EQ(summarize_group_items(formations(9)), QStringLiteral("F1, F2, F3, F4, F5, F6, F7, F8, 另有 1 项"));
    // Counts of zero are left out of the text, so only the first two numbers show.
    EXPECT_EQ(change_text({"windows", ChangeCounts{1, 2, 0, 0}, false, {}}), QStringLiteral("新增 1 项, 更改 2 项"));
    EXPECT_EQ(copy_group_label("windows"), QStringLiteral("窗口布局"));
}

TEST_F(ShareTexts, LabelsAreTheGroupsTranslationOrTheKey)
{
    EXPECT_EQ(copy_group_label("camera_graphics"), QStringLiteral("Camera & graphics"));
    // Without a translation, the label is the lookup key with its "copyGroups." prefix, not an
    // empty text.
    EXPECT_EQ(copy_group_label("abc"), QStringLiteral("copyGroups.abc"));
}

// In the rows with true the first count reads "new" and the fourth "already there"; in those with
// false the first three read "added", "changed" and "removed" and the fourth is not told, so {1,
// 2, 3, 9} drops the 9. A fifth count is appended even after "No changes". Without counts, the
// text falls back to the counts of the content.
TEST_F(ShareTexts, ChangeTextsTellWhatAnImportWouldChange)
{
    struct Case {
        ShareGroupDiff diff;
        QString text;
    };
    const Case cases[] = {
        {{"probes", ChangeCounts{2, 0, 0, 3}, true, formations(5)}, QStringLiteral("2 new, 3 already there")},
        {{"probes", ChangeCounts{2, 0, 0, 0}, true, formations(2)}, QStringLiteral("2 new")},
        {{"probes", ChangeCounts{0, 0, 0, 5}, true, formations(5)}, QStringLiteral("No changes")},
        {{"probes", ChangeCounts{2, 0, 0, 3, 1}, true, formations(6)},
         QStringLiteral("2 new, 3 already there, 1 left out beyond 10¹⁵ km")},
        {{"probes", ChangeCounts{0, 0, 0, 0, 2}, true, formations(2)},
         QStringLiteral("No changes, 2 left out beyond 10¹⁵ km")},
        {{"windows", ChangeCounts{0, 0, 4, 0}, false, {}}, QStringLiteral("4 removed")},
        {{"windows", ChangeCounts{1, 2, 3, 9}, false, {}}, QStringLiteral("1 added, 2 changed, 3 removed")},
        {{"windows", ChangeCounts{3, 0, 2, 0}, false, {}}, QStringLiteral("3 added, 2 removed")},
        {{"windows", ChangeCounts{0, 0, 0, 7}, false, {}}, QStringLiteral("No changes")},
        {{"windows", std::nullopt, false, corvel_core::SettingsContent{3}}, QStringLiteral("3 setting(s)")},
    };
    for (const auto& test : cases)
        EXPECT_EQ(change_text(test.diff), test.text) << test.text.toStdString();
}

TEST_F(ShareTexts, AShareOfOneGroupIsSavedUnderItsName)
{
    using share::export_file_stem;
    // The underscore of the group's key becomes a hyphen. With two groups no single name fits, so
    // "settings" takes its place.
    EXPECT_EQ(export_file_stem("Scout One", {"camera_graphics"}), QStringLiteral("Scout One-camera-graphics"));
    EXPECT_EQ(export_file_stem("Scout One", {"audio", "camera_graphics"}), QStringLiteral("Scout One-settings"));
}

TEST_F(ShareTexts, EachKindSharesItsOwnGroupsNeverSearchHistory)
{
    using share::shareable_groups;
    // The vectors are compared element by element, so the order of the groups is checked as well
    // as their presence.
    EXPECT_EQ(shareable_groups(corvel_core::SettingsKind::User),
              (std::vector<std::string>{"overview", "probes", "suppress", "audio", "camera_graphics", "market", "slots",
                                        "tabgroups"}));
    EXPECT_EQ(shareable_groups(corvel_core::SettingsKind::Char),
              (std::vector<std::string>{"windows", "neocom", "chat", "infopanels", "dockpanels"}));
}

} // namespace
} // namespace corvel::share
