#pragma once

#include <set>
#include <string>

namespace corvel::main_view {
class MainView;
}

namespace corvel::drone_groups {

// What the drone groups dialog saves for one account file.
struct DroneGroupsRequest {
    std::string path;
    std::set<std::string> ticked; // preset ids of the drone catalog
    std::string pattern;          // the naming pattern, trimmed
};

// Stores the pattern in settings.json at once (absent when it is the default; a failed write is its own error
// toast and does not stop the save), then writes the groups on the write worker, backing the file up first when
// automatic backups are on; ends in one toast with the number of ticked presets, and a rescan.
void save_drone_groups_action(main_view::MainView& view, DroneGroupsRequest request);

} // namespace corvel::drone_groups
