#pragma once

#include <corvel_core/copy/selective_copy.hpp>
#include <corvel_core/settings/model.hpp>
#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace corvel::main_view {
class MainView;
}

namespace corvel::copy {

// What one copy works on, copied from the view and the Store when it starts.
struct CopyRequest {
    std::string source;
    std::vector<std::string> targets;
    // The groups every target keeps its own settings for, in the fixed group order.
    std::vector<std::string> kept_groups;
    bool auto_backup = true;
};

// The "copy-settings" button: with a source and at least one target, asks to confirm ("dialog.copySettings");
// confirming runs copy_settings_action on the view if it still exists.
void confirm_copy_settings(main_view::MainView& view);

// Copies the source's settings onto every target on the write worker, with `copying` set until the result is in.
// Does nothing without a source.
void copy_settings_action(main_view::MainView& view);

// The copy's outcome: the targets it wrote leave the panel. Only a copy that wrote every target other than the
// source is reported as done; one that left targets as they were is the error toast naming each with its reason,
// and those targets stay. A failed copy keeps every target. Then rescans.
void on_copy_settings_done(main_view::MainView& view, const CopyRequest& request,
                           const corvel_core::Result<corvel_core::CopyReport>& report);

} // namespace corvel::copy
