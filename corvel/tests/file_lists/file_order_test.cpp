/*
 * Checks the ordering rule for settings files and the sorted list built on it. Two builders make
 * account and character records in memory, so the paths they carry are never opened. One test asks
 * the comparison about each pair in both directions, and the other sorts a short list with equal
 * names to see which record keeps its place.
 */
#include "file_lists/file_order.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvel::main_view {
namespace {

using corvel_core::SettingsFile;
using corvel_core::SettingsKind;

SettingsFile account(const std::string& id, std::optional<std::string> alias = std::nullopt, std::uint64_t modified = 0)
{
    SettingsFile file;
    file.path = "/eve/settings_Default/core_user_" + id + ".dat";
    file.id = id;
    // The next line must read file.alias, not the parameter, whose string has been moved out here.
    file.alias = std::move(alias);
    file.display_name = file.alias.value_or(id);
    file.modified = modified;
    file.kind = SettingsKind::User;
    return file;
}

// The display name falls back from fetched name to alias to id, but character is set only for a
// fetched name. A record can thus show an alias that must not decide its place.
SettingsFile character(const std::string& id, std::optional<std::string> name, std::optional<std::string> alias = {})
{
    SettingsFile file;
    file.path = "/eve/settings_Default/core_char_" + id + ".dat";
    file.id = id;
    file.alias = std::move(alias);
    if (name)
        file.character = corvel_core::CharacterInfo{*name, std::nullopt, nullptr};
    file.display_name = name ? *name : file.alias.value_or(id);
    file.kind = SettingsKind::Char;
    return file;
}

constexpr SortState name_up{SortColumn::Name, true};
constexpr SortState name_down{SortColumn::Name, false};
constexpr SortState time_up{SortColumn::Time, true};
constexpr SortState time_down{SortColumn::Time, false};

// The sorted list holds pointers to the caller's records, so files must outlive the loop; the ids
// are copied out.
std::vector<std::string> ids_in_order(const std::vector<SettingsFile>& files, const SortState& sort)
{
    std::vector<std::string> ids;
    for (const auto* file : file_lists::sorted_files(files, sort))
        ids.push_back(file->id);
    return ids;
}

TEST(CompareSettingsFiles, OrdersByTheNameKeyAndTime)
{
    struct Case {
        const char* name;
        SortState sort;
        SettingsFile a;
        SettingsFile b;
        bool a_first;
        bool b_first;
    };
    // False both ways means equal. Without a fetched name a character sorts by id: 91000000 comes
    // before 95000000 although the aliases Aaa and Zzz would say the reverse.
    const Case cases[] = {
        {"case only: equal both ways", name_up, account("1", "Alpha"), account("2", "alpha"), false, false},
        {"case only, descending", name_down, account("1", "ALPHA"), account("2", "alpha"), false, false},
        {"accent after every plain letter", name_up, account("1", "zz"), account("2", "\xc3\xa9t\xc3\xa9"), true,
         false},
        {"accented capital lowered first", name_up, account("1", "\xc3\x89mile"), account("2", "\xc3\xa9mile"), false,
         false},
        {"prefix first", name_up, account("1", "ab"), account("2", "abc"), true, false},
        {"prefix last when descending", name_down, account("1", "ab"), account("2", "abc"), false, true},
        {"an account without alias by its id", name_up, account("200"), account("1", "Zed"), true, false},
        {"a character by its fetched name", name_up, character("1", "Zed"), character("2", "Aria"), false, true},
        {"a character's alias is not its key", name_up, character("95000000", std::nullopt, "Aaa"),
         character("91000000", std::nullopt, "Zzz"), false, true},
        {"a fetched name before an id that sorts later", name_up, character("9", "Aria"), character("1", std::nullopt),
         false, true},
        {"time, older first", time_up, account("1", "b", 100), account("2", "a", 200), true, false},
        {"time, newer first", time_down, account("1", "b", 100), account("2", "a", 200), false, true},
        {"same second, equal both ways", time_down, account("1", "b", 100), account("2", "a", 100), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file_lists::compare_settings_files(c.sort, c.a, c.b), c.a_first) << c.name;
        EXPECT_EQ(file_lists::compare_settings_files(c.sort, c.b, c.a), c.b_first) << c.name;
    }
}

TEST(SortedFiles, EqualKeysKeepTheListOrderInBothDirections)
{
    // Ids 1, 2 and 4 share one key once case is ignored. Descending order must move 3 to the front
    // yet leave 1, 2, 4 as they are; reversing the ascending result would give 3, 4, 2, 1.
    const std::vector<SettingsFile> files{account("3", "beta"), account("1", "Alpha"), account("2", "alpha"),
                                          account("4", "ALPHA")};
    EXPECT_EQ(ids_in_order(files, name_up), (std::vector<std::string>{"1", "2", "4", "3"}));
    EXPECT_EQ(ids_in_order(files, name_down), (std::vector<std::string>{"3", "1", "2", "4"}));
}

} // namespace
} // namespace corvel::main_view
