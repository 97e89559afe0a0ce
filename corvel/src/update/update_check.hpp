#pragma once

namespace corvel::main_view {
class MainView;
}

namespace corvel::update {

// The settings panel's "Check for updates": asks for a newer release in the background, then opens the update
// dialog, or says "You're up to date", or shows the failure as an error toast. Dropped when the view is gone.
void check_for_updates(main_view::MainView& view);

// The check made once at start: a newer release opens the update dialog; a failure is only logged.
void check_update_at_start(main_view::MainView& view);

} // namespace corvel::update
