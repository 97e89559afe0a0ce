#pragma once

#include <set>
#include <string>

namespace corvel::main_view {
class MainView;
}

namespace corvel::confirmations {

// What the confirmations dialog saves for one account file.
struct ConfirmationsRequest {
    std::string path;
    std::set<std::string> suppressed; // dialog keys
};

// Writes the file's suppressed dialogs on the write worker, backing it up first when automatic backups are on;
// ends in one toast with the number of suppressed dialogs, and a rescan.
void save_confirmations_action(main_view::MainView& view, ConfirmationsRequest request);

} // namespace corvel::confirmations
