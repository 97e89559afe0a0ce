/*
 * Walks a folder tree and collects the bare names, without their folders, of entries with a
 * journal or lock suffix.
 */
#include "corvel-core/tests/testing/write_leftovers.hpp"

namespace corvel_core::testing {

std::vector<std::string> write_leftovers(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // ends_with looks at the end only, so a claimed journal needs its own test.
        if (name.ends_with(".corvel-journal") || name.ends_with(".corvel-journal.claimed") ||
            name.ends_with(".corvel-lock"))
            names.push_back(name);
    }
    return names;
}

} // namespace corvel_core::testing
