/*
 * Checks how suppressed dialogs are read from and written to the "suppress" section of a settings
 * file, and how a localized text is chosen. Tests build a JSON root, store it through
 * `SectionFile`, call `read_confirmations` or `write_confirmations` on its path, and compare what
 * is then on disk. Reading gives a set of dialog names. Writing takes the wanted set: it removes
 * entries outside it, keeps existing ones as they are, and adds new ones with the answer from the
 * confirmation catalog.
 */
#include <corvel_core/sections/confirmations.hpp>

#include "corvel-core/tests/testing/section_file.hpp"

#include <gtest/gtest.h>

namespace corvel_core {
namespace {

using corvel_core::testing::SectionFile;

// The stamp comes first and the answer second. Tests that pass their own stamp can tell an entry
// that was kept from one written anew.
Json entry(const Json& answer, const std::string& stamp = "long:5")
{
    return Json{{"tuple", Json::array({stamp, answer})}};
}

// Puts the section between two unrelated keys, so a write that changes or reorders its
// surroundings becomes visible.
Json with_suppress(Json section)
{
    return Json{{"bytes:ui", Json{{"bytes:x", entry(1)}}}, {"bytes:suppress", std::move(section)}, {"int:3", 4}};
}

// Reads from disk again, so the result is what was really written.
Json suppress_of(const SectionFile& file)
{
    return file.read().root["bytes:suppress"];
}

TEST(ReadConfirmations, EntriesCountUnlessTheyAnswerNoneOrFalse)
{
    // Only false and null switch a dialog off; 0 still counts. The name is what follows
    // "suppress." under either prefix, so a bare "bytes:suppress." gives the empty name, and
    // "bytes:other.Thing" is no dialog at all.
    SectionFile file(with_suppress(Json{
        {"bytes:suppress.Yes", entry(6)},
        {"bytes:suppress.Zero", entry(0)},
        {"bytes:suppress.False", entry(false)},
        {"bytes:suppress.None", entry(nullptr)},
        {"utf8:suppress.Text", entry("utf8:x")},
        {"bytes:suppress.PlainTrue", true},
        {"bytes:suppress.PlainNumber", 7},
        {"bytes:suppress.PlainFalse", false},
        {"bytes:suppress.PlainNone", nullptr},
        {"bytes:suppress.Short", Json{{"tuple", Json::array({false})}}}, // not a tuple entry: counts as itself
        {"bytes:suppress.", entry(1)},
        {"bytes:other.Thing", entry(1)},
    }));
    const auto dialogs = read_confirmations(file.path());
    ASSERT_TRUE(dialogs) << dialogs.error();
    EXPECT_EQ(*dialogs, (std::set<std::string>{"Yes", "Zero", "Text", "PlainTrue", "PlainNumber", "Short", ""}));
}

TEST(ReadConfirmations, MissingOrMisshapenSectionReadsAsNone)
{
    // A missing section, a section that is a number and a root that is a list all read as an empty
    // set. A file that cannot be read is an error instead, as checked after the loop.
    for (const Json& root : {Json::object(), Json{{"bytes:suppress", 3}}, Json::array({1})}) {
        SectionFile file(root);
        const auto dialogs = read_confirmations(file.path());
        ASSERT_TRUE(dialogs) << dialogs.error();
        EXPECT_TRUE(dialogs->empty());
    }
    EXPECT_TRUE(read_confirmations("/nonexistent/core_user_1.dat").error().starts_with("Failed to read file: "));
}

TEST(WriteConfirmations, EmptySetIntoAFileWithoutSection)
{
    SectionFile file(Json{{"bytes:ui", Json::object()}});
    ASSERT_TRUE(write_confirmations(file.path(), {}, false));
    // The section is created even with nothing to store. Comparing dumps also pins key order: it
    // goes after the existing key.
    EXPECT_EQ(file.read().root.dump(), (Json{{"bytes:ui", Json::object()}, {"bytes:suppress", Json::object()}}).dump());
}

TEST(WriteConfirmations, WritingBackWhatWasReadOnlyDropsNoneAndFalse)
{
    // "bytes:keep.me" answers false but survives, because it lacks the "suppress." part. The plain
    // 9 is kept as it is and not turned into a tuple.
    const Json section{{"bytes:suppress.AskLogoffGame", entry(6, "long:1")},
                       {"bytes:keep.me", entry(false)},
                       {"bytes:suppress.CustomError", entry(1, "long:2")},
                       {"bytes:suppress.Off", entry(false)},
                       {"bytes:suppress.PlainNone", nullptr},
                       {"utf8:suppress.Other", 9}};
    SectionFile file(with_suppress(section));
    const auto dialogs = read_confirmations(file.path());
    ASSERT_TRUE(dialogs);
    ASSERT_TRUE(write_confirmations(file.path(), *dialogs, false));
    const auto after = file.read().root;
    EXPECT_EQ(after["bytes:suppress"].dump(), (Json{{"bytes:suppress.AskLogoffGame", entry(6, "long:1")},
                                                    {"bytes:keep.me", entry(false)},
                                                    {"bytes:suppress.CustomError", entry(1, "long:2")},
                                                    {"utf8:suppress.Other", 9}})
                                                  .dump());
    // Putting the original section back into the written root cancels the expected change, so any
    // remaining difference lies outside the section.
    auto rest = after;
    rest["bytes:suppress"] = section;
    EXPECT_EQ(rest.dump(), with_suppress(section).dump()) << "nothing outside the section changes";
}

TEST(WriteConfirmations, NewlySuppressedDialogsTakeTheCatalogAnswerAtTheEnd)
{
    SectionFile file(with_suppress(Json{{"bytes:suppress.AskQuitGame", entry(6, "long:1")},
                                        {"bytes:suppress.ExternalLinkWarning", entry(false)},
                                        {"utf8:suppress.DeleteFitting", entry(6)},
                                        {"bytes:zzz", 1}}));
    // AskQuitGame is already stored, ExternalLinkWarning is stored as false, AskLogoffGame is new,
    // and DeleteFitting is left out of the set, so it must go.
    ASSERT_TRUE(write_confirmations(file.path(), {"AskLogoffGame", "ExternalLinkWarning", "AskQuitGame"}, false));
    const auto section = suppress_of(file);
    const auto ts = SectionFile::timestamp();
    std::vector<std::string> keys;
    for (const auto& [key, value] : section.items())
        keys.push_back(key);
    // Four entries minus two removed plus two added gives four. The untouched ones move up to
    // indexes 0 and 1, ahead of the new ones.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0], "bytes:suppress.AskQuitGame");
    EXPECT_EQ(keys[1], "bytes:zzz");
    EXPECT_EQ(section["bytes:suppress.AskQuitGame"], entry(6, "long:1"));
    // the false entry is removed and its dialog, being in the set, comes back with the catalog's answer
    EXPECT_EQ(section["bytes:suppress.ExternalLinkWarning"], entry(1, ts));
    EXPECT_EQ(section["bytes:suppress.AskLogoffGame"], entry(6, ts));
    EXPECT_FALSE(section.contains("utf8:suppress.DeleteFitting")) << "un-suppressed under any prefix";
}

TEST(WriteConfirmations, UnknownAnswerRefusesNewSuppressionButKeepsAnExistingOne)
{
    SectionFile file(
        with_suppress(Json{{"bytes:suppress.CustomError", entry(1)}, {"bytes:suppress.AskQuitGame", entry(6)}}));
    const auto bytes = file.bytes();
    for (const auto& dialog : {"NotInTheCatalog", "ShipNameChangeOnAssemble"}) {
        EXPECT_EQ(write_confirmations(file.path(), {dialog}, false).error(),
                  std::string("The answer for dialog ") + dialog + " is not known");
        // The requested set also leaves out both stored dialogs. Unchanged bytes show that the
        // refusal comes before those removals reach the file.
        EXPECT_EQ(file.bytes(), bytes);
    }
    // The catalog has no answer for CustomError, but none is needed: the stored entry keeps its
    // answer 1 and its stamp. AskQuitGame is not in the set and is removed.
    ASSERT_TRUE(write_confirmations(file.path(), {"CustomError"}, false));
    EXPECT_EQ(suppress_of(file), (Json{{"bytes:suppress.CustomError", entry(1)}}));
}

TEST(WriteConfirmations, ChecksComeInOrder)
{
    // A section that is text reads as an empty set, but writing refuses it, so its content is not
    // overwritten.
    SectionFile file(Json{{"bytes:suppress", "utf8:odd"}});
    const auto bytes = file.bytes();
    EXPECT_EQ(write_confirmations(file.path().parent_path() / "core_user_2.dat", {}, true).error(),
              "Settings file does not exist");
    EXPECT_FALSE(std::filesystem::exists(file.backups()));
    // Two things are wrong here, the section and the unknown dialog; the section is reported.
    EXPECT_EQ(write_confirmations(file.path(), {"NotInTheCatalog"}, true).error(),
              "Settings 'suppress' section has an unexpected structure");
    EXPECT_FALSE(std::filesystem::exists(file.backups())) << "a refused change is never written, so never backed up";
    EXPECT_EQ(file.bytes(), bytes);

    SectionFile list(Json::array());
    EXPECT_EQ(write_confirmations(list.path(), {}, false).error(), "Settings file has an unexpected structure");

    SectionFile fine(with_suppress(Json::object()));
    // Taken before the write, so the comparison below proves that the backup holds the old
    // content.
    const auto original = fine.bytes();
    ASSERT_TRUE(write_confirmations(fine.path(), {"AskLogoffGame"}, true));
    EXPECT_EQ(corvel_core::testing::read_text(fine.backups() / ("pre-confirmations_user_951_" +
                                                                std::to_string(SectionFile::unix_seconds) + ".bak")),
              original);
}

TEST(LocalizedText, CodeThenEnglishThenNothing)
{
    const LanguageMap both{{"en", "Log off?"}, {"zh", "退出登录？"}};
    EXPECT_EQ(localized_text(both, "zh"), "退出登录？");
    EXPECT_EQ(localized_text(both, "en"), "Log off?");
    // A missing language falls back to English. Codes are case-sensitive, so "ZH" does too, even
    // though "zh" exists.
    EXPECT_EQ(localized_text(both, "de"), "Log off?");
    EXPECT_EQ(localized_text(both, "ZH"), "Log off?");
    // Without English there is no further fallback: the "zh" text is not offered to a "de" reader.
    EXPECT_EQ(localized_text(LanguageMap{{"zh", "x"}}, "de"), std::nullopt);
    EXPECT_EQ(localized_text(LanguageMap{}, "en"), std::nullopt);
}

} // namespace
} // namespace corvel_core
