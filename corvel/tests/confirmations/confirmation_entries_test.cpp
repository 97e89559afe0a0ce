/*
 * Runs a seven-dialog catalog through the functions behind the confirmations editor's list, with
 * no window involved. localized_entries turns the catalog, a set of suppressed keys and a language
 * into sorted entries, and the tests then hand those entries to categories_present and
 * matches_filter. The small helpers for previews, change counts and answer labels are checked
 * directly on literal values.
 */
#include "confirmations/confirmation_entries.hpp"
#include "i18n/i18n.hpp"

#include <gtest/gtest.h>

#include <algorithm>

// Which dialogs the confirmations editor lists, in what order, and which ones a filter keeps.
namespace corvel::confirmations {
namespace {

using corvel_core::Confirmation;
using corvel_core::ConfirmationKind;

// Bodies, a welcome page, two titles equal but for case, and answers the game knows (6, 1, 7) or not.
std::vector<Confirmation> fixture_catalog()
{
    return {
        {"AskLogoffGame",
         ConfirmationKind::Question,
         6,
         {{"en", "Log off?"}, {"zh", "退出登录？"}},
         {{"en", "You will leave\n  the   game."}}},
        {"ConfirmJettison", ConfirmationKind::Question, 6, {{"en", "jettison"}}, {}},
        {"CourierUndockMissingCargo", ConfirmationKind::Warning, std::nullopt, {{"en", "Undock without cargo?"}}, {}},
        {"ExternalLinkWarning", ConfirmationKind::Warning, 1, {{"en", "Open an external link?"}}, {{"en", "   "}}},
        {"JettisonAll", ConfirmationKind::Question, 7, {{"en", "Jettison"}}, {}},
        {"Welcome_Intro", ConfirmationKind::Welcome, 1, {{"en", "Welcome"}, {"zh", "欢迎"}}, {}},
        {"ΣΟΦΟΣ", ConfirmationKind::Notice, 1, {}, {}},
    };
}

// Keeps the order of the entries, so comparing the keys checks the sorting as well as the
// selection.
std::vector<std::string> keys_of(const std::vector<ConfirmationEntry>& entries)
{
    std::vector<std::string> keys;
    keys.reserve(entries.size());
    for (const auto& entry : entries)
        keys.push_back(entry.key);
    return keys;
}

// Sorting goes by the shown title, not the key: AskLogoffGame comes third because its title is
// "Log off?". The Greek key has no title, is sorted as itself and lands after the Latin ones.
TEST(ConfirmationEntries, ListKnownAnswersAndWhatTheFileSuppressesSortedByTitle)
{
    // Without a suppress section only dialogs whose answer is known are listed.
    EXPECT_EQ(keys_of(localized_entries(fixture_catalog(), {}, "en")),
              (std::vector<std::string>{"ConfirmJettison", "JettisonAll", "AskLogoffGame", "ExternalLinkWarning",
                                        "Welcome_Intro", "ΣΟΦΟΣ"}));

    // A dialog without a known answer, and a key the catalog lacks, join the list once the file suppresses them.
    const auto entries = localized_entries(fixture_catalog(), {"CourierUndockMissingCargo", "Unknown_Key"}, "en");
    // Six dialogs with an answer plus the two suppressed keys make eight.
    ASSERT_EQ(entries.size(), 8u);
    const auto unknown = std::ranges::find(entries, std::string("Unknown_Key"), &ConfirmationEntry::key);
    ASSERT_NE(unknown, entries.end());
    // A key the catalog lacks still gets a usable entry: the category Other, the key itself as
    // title, and neither body nor answer.
    EXPECT_EQ(unknown->kind, ConfirmationCategory::Other);
    EXPECT_EQ(unknown->title, QStringLiteral("Unknown_Key"));
    EXPECT_FALSE(unknown->body.has_value());
    EXPECT_FALSE(unknown->answer.has_value());
    // "jettison" and "Jettison" sort alike and keep the catalog's order.
    EXPECT_EQ(entries[0].key, "ConfirmJettison");
    EXPECT_EQ(entries[1].key, "JettisonAll");
}

TEST(ConfirmationEntries, TextsFollowTheDisplayLanguageWithEnglishAndTheKeyAsFallbacks)
{
    struct Case {
        std::string_view locale;
        std::string_view language;
    };
    // Any region of Chinese maps to "zh", and a lone "z" is not enough of a match and falls back
    // to English.
    for (const auto& [locale, language] : {Case{"zh-CN", "zh"}, Case{"zh-TW", "zh"}, Case{"zh", "zh"}, Case{"en", "en"},
                                           Case{"en-US", "en"}, Case{"z", "en"}})
        EXPECT_EQ(display_language(locale), language) << locale;

    const auto chinese = localized_entries(fixture_catalog(), {}, "zh");
    // The key must be in the list, as the iterator found is used directly; the three keys asked
    // for below are.
    const auto title_of = [&](std::string_view key) {
        return std::ranges::find(chinese, std::string(key), &ConfirmationEntry::key)->title;
    };
    // One key for each step of the fallback: a Chinese title, an English one where Chinese is
    // missing, and the key where there is no title at all.
    EXPECT_EQ(title_of("AskLogoffGame"), QStringLiteral("退出登录？"));
    EXPECT_EQ(title_of("ExternalLinkWarning"), QStringLiteral("Open an external link?"));
    EXPECT_EQ(title_of("ΣΟΦΟΣ"), QStringLiteral("ΣΟΦΟΣ"));
}

TEST(ConfirmationEntries, CategoriesPresentComeInChipOrder)
{
    // The order is fixed and does not follow the entries: sorted by title, the Welcome dialog
    // comes before the Notice one, yet Notice is expected first here. Categories without an entry,
    // such as Other, are left out.
    EXPECT_EQ(categories_present(localized_entries(fixture_catalog(), {}, "en")),
              (std::vector<ConfirmationCategory>{ConfirmationCategory::Question, ConfirmationCategory::Warning,
                                                 ConfirmationCategory::Notice, ConfirmationCategory::Welcome}));
    EXPECT_EQ(categories_present(localized_entries(fixture_catalog(), {"Unknown_Key"}, "en")).back(),
              ConfirmationCategory::Other);
}

TEST(ConfirmationEntries, FilterByCategorySuppressedAndQueryInKeyTitleOrBody)
{
    const auto entries = localized_entries(fixture_catalog(), {"Unknown_Key"}, "en");
    // Differs from the set the entries were built with: AskLogoffGame is suppressed only here, so
    // the filter must go by the set it is given.
    const std::set<std::string> suppressed{"AskLogoffGame", "Unknown_Key"};
    struct Case {
        EntryFilter filter;
        std::vector<std::string> shown;
    };
    // Queries are trimmed and ignore case. "LOGOFF" is found through the key, since the title
    // reads "Log off?". "THE GAME" finds nothing because the body has three spaces between those
    // words, and a query of blanks filters nothing out.
    const std::vector<Case> cases = {
        {{ConfirmationCategory::Warning, false, {}}, {"ExternalLinkWarning"}},
        {{ConfirmationCategory::Other, false, {}}, {"Unknown_Key"}},
        {{std::nullopt, true, {}}, {"AskLogoffGame", "Unknown_Key"}},
        {{std::nullopt, false, search_query(QStringLiteral("  LOGOFF "))}, {"AskLogoffGame"}},
        {{std::nullopt, false, search_query(QStringLiteral("welcome_intro"))}, {"Welcome_Intro"}},
        {{std::nullopt, false, search_query(QStringLiteral("THE GAME"))}, {}},
        {{std::nullopt, false, search_query(QStringLiteral("leave"))}, {"AskLogoffGame"}},
        // A capital sigma ending a word lower-cases to the final form.
        {{std::nullopt, false, search_query(QStringLiteral("σοφος"))}, {"ΣΟΦΟΣ"}},
        {{std::nullopt, false, search_query(QStringLiteral("σοφοσ"))}, {}},
        {{ConfirmationCategory::Question, true, search_query(QStringLiteral("   "))}, {"AskLogoffGame"}},
    };
    for (const auto& [filter, shown] : cases) {
        std::vector<std::string> actual;
        for (const auto& entry : entries)
            if (matches_filter(filter, suppressed, entry))
                actual.push_back(entry.key);
        // Entries come in title order; sorting by key lets the expected lists be written without
        // regard to titles.
        std::ranges::sort(actual);
        EXPECT_EQ(actual, shown) << filter.query.toStdString();
    }
}

TEST(ConfirmationEntries, ChangesPreviewsAndAnswerLabels)
{
    EXPECT_EQ(change_count({"A", "B"}, {"A", "B"}), 0u);
    // Counts keys found in just one of the two sets: A was removed, C and D were added, which
    // makes 3.
    EXPECT_EQ(change_count({"A", "B"}, {"B", "C", "D"}), 3u);
    // Each run of white space, line breaks included, becomes one space.
    EXPECT_EQ(body_preview(QStringLiteral("You will leave\n  the   game.")),
              QStringLiteral("You will leave the game."));
    // A blank body gives an empty preview, while a missing body gives none at all; the two stay
    // distinct.
    EXPECT_EQ(body_preview(QStringLiteral("   ")), QString());
    EXPECT_EQ(body_preview(std::nullopt), std::nullopt);
    EXPECT_STREQ(answer_label_key(6), "confirmations.answerYes");
    EXPECT_STREQ(answer_label_key(1), "confirmations.answerOk");
    // Answer 7 is enough for a dialog to be listed but has no label, so callers must expect null.
    EXPECT_EQ(answer_label_key(7), nullptr);
    EXPECT_EQ(answer_label_key(std::nullopt), nullptr);
}

} // namespace
} // namespace corvel::confirmations
