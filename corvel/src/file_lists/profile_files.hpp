#pragma once

#include <corvel_core/settings/model.hpp>

#include <vector>

namespace corvel::file_lists {

// The profile's account files or its character files.
inline const std::vector<corvel_core::SettingsFile>& files_of(const corvel_core::Profile& profile,
                                                              corvel_core::SettingsKind kind)
{
    return kind == corvel_core::SettingsKind::User ? profile.users : profile.chars;
}

} // namespace corvel::file_lists
