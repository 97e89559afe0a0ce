#pragma once

#include "main_view/sort_state.hpp"

#include <corvel_core/settings/model.hpp>

#include <vector>

namespace corvel::file_lists {

// Whether `a` sorts strictly before `b` under `sort`. Time: modification times, older first. Name: a character
// file's fetched name, else its id; an account file's alias, else its id; compared as ui::compare_names does, a
// prefix first. Descending reverses the comparison; equal keys are equal both ways.
bool compare_settings_files(const main_view::SortState& sort, const corvel_core::SettingsFile& a,
                            const corvel_core::SettingsFile& b);

// The files in the order `sort` gives them, by a stable sort: equal keys keep the list's order in both directions.
std::vector<const corvel_core::SettingsFile*> sorted_files(const std::vector<corvel_core::SettingsFile>& files,
                                                           const main_view::SortState& sort);

} // namespace corvel::file_lists
