#pragma once

#include <corvel_core/settings/model.hpp>
#include <corvel_core/share/share.hpp>

#include <string>
#include <vector>

namespace corvel::main_view {
class MainView;
}

namespace corvel::share {

// What the share import dialog hands over when the user confirms its preview.
struct ShareImportRequest {
    corvel_core::SettingsFile target;
    corvel_core::SharePack pack;
    std::vector<std::string> ticked; // group ids, each once, in no particular order
};

// Writes the ticked groups of the pack into the target on the write worker (after every write started before it),
// backed up first as "pre-share-import" when automatic backups are on at this moment; ends in the toast "Applied n
// group(s) to <name>" (n = the ticked groups), with a line for the formations left out beyond the coordinate bound
// when there were any, or the error toast "share.importFailed" with the library's text, and a rescan either way.
void apply_share_import_action(main_view::MainView& view, ShareImportRequest request);

} // namespace corvel::share
