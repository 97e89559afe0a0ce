/*
 * Checks how a locale finds its table, how a key finds its text, how placeholders are filled and
 * how packed table text is parsed. Tests that go through translate choose a locale first, and
 * LocaleGuard puts English back afterwards. The substitution and parser tests hand their input
 * straight to the function and need no locale.
 */
#include "i18n/i18n.hpp"
#include "i18n/locale_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvel::i18n {
namespace {

class LocaleGuard : public ::testing::Test {
protected:
    // Runs even when a failed assertion ends the test early, so a chosen zh-CN does not leak into
    // the next test.
    ~LocaleGuard() override { set_current_locale("en"); }
};

struct FallbackCase {
    std::string locale;
    const char* expected; // the text of "time.justNow"
};

class LocaleFallback : public LocaleGuard, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(LocaleFallback, FindsTheTableByCuttingAtTheLastDashThenEnglish)
{
    set_current_locale(GetParam().locale);
    EXPECT_EQ(translate("time.justNow"), QString::fromUtf8(GetParam().expected));
}

// zh-CN-x-test is cut to zh-CN-x and then to zh-CN, which has a table. zh-TW is cut to zh, which
// has none, so English answers; zh_CN has no dash to cut at.
INSTANTIATE_TEST_SUITE_P(Locales, LocaleFallback,
                         ::testing::Values(FallbackCase{"zh-CN", "刚刚"}, FallbackCase{"en", "just now"},
                                           FallbackCase{"en-GB", "just now"}, FallbackCase{"en-x-test", "just now"},
                                           FallbackCase{"zh-CN-x-test", "刚刚"}, FallbackCase{"zh-TW", "just now"},
                                           FallbackCase{"zh_CN", "just now"}, FallbackCase{"fr", "just now"},
                                           FallbackCase{"", "just now"}));

TEST_F(LocaleGuard, AKeyNoTableHoldsShowsAsItselfAndARuntimeKeyEqualsTheLiteral)
{
    set_current_locale("zh-CN");
    EXPECT_EQ(translate("copyGroups.no_such_group"), QStringLiteral("copyGroups.no_such_group"));
    EXPECT_FALSE(try_translate("zh-CN", "copyGroups.no_such_group"));
    // Joined at run time, so the lookup must match the characters, not the address of a literal.
    const std::string built = std::string("time.") + "justNow";
    EXPECT_EQ(translate(built), translate("time.justNow"));
}

TEST_F(LocaleGuard, TranslateFillsPlaceholdersOfTheLocalesText)
{
    set_current_locale("zh-CN");
    EXPECT_EQ(translate("time.minutesAgo", {{"n", QStringLiteral("5")}}), QStringLiteral("5 分钟前"));
    set_current_locale("en");
    EXPECT_EQ(translate("toast.dataRefreshedDesc", {{"servers", "2"}, {"backups", "14"}}),
              QStringLiteral("Found 2 server(s) and 14 backup(s)"));
    EXPECT_EQ(translate("droneGroups.patternToken", {{"token", "damage"}}), QStringLiteral("Unknown token {damage}."));
}

struct SubstitutionCase {
    const char* text;
    std::vector<Placeholder> values;
    const char* expected;
};

class Substitution : public ::testing::TestWithParam<SubstitutionCase> {};

TEST_P(Substitution, FillsOnlyTheNamesGiven)
{
    EXPECT_EQ(substitute(GetParam().text, GetParam().values), QString::fromUtf8(GetParam().expected));
}

// Filling is a single pass: a becomes %{b}, which stays although b has a value. Names match whole
// and by case, so a fills neither %{ab} nor %{A}.
INSTANTIATE_TEST_SUITE_P(Texts, Substitution,
                         ::testing::Values(SubstitutionCase{"%{a} and %{b}", {{"a", "1"}, {"b", "2"}}, "1 and 2"},
                                           SubstitutionCase{"%{a} and %{b}", {{"a", "1"}}, "1 and %{b}"},
                                           SubstitutionCase{"%{A}", {{"a", "1"}}, "%{A}"},
                                           SubstitutionCase{"%{ab}", {{"a", "1"}}, "%{ab}"},
                                           SubstitutionCase{"%{a}%{a}", {{"a", "x"}}, "xx"},
                                           SubstitutionCase{"value %{a}", {{"a", "%{b}"}, {"b", "no"}}, "value %{b}"},
                                           SubstitutionCase{"100% {a} %a %{a", {{"a", "1"}}, "100% {a} %a %{a"},
                                           SubstitutionCase{"%{a} 分钟", {{"a", "三"}}, "三 分钟"},
                                           SubstitutionCase{"{%{token}}", {{"token", "dps"}}, "{dps}"},
                                           SubstitutionCase{"no placeholders", {}, "no placeholders"}));

// The leading 3 counts the entries; each gives key length, value length, then key and value run
// together. So 1,1;ab sets a to b, and 1,3;axyz later sets it to xyz, which leaves two keys from
// three entries.
TEST(ParseLocaleTable, ReadsByteLengthsAndTheLaterOfTwoEntriesWins)
{
    // "确认" is six UTF-8 bytes: the lengths count bytes, not characters.
    const auto table = parse_locale_table("3;1,1;ab2,6;ok确认1,3;axyz");
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.at("a"), "xyz");
    EXPECT_EQ(table.at("ok"), "确认");
    EXPECT_TRUE(parse_locale_table("0;").empty());
}

} // namespace
} // namespace corvel::i18n
