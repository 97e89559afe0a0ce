#pragma once

namespace corvel::main_window {

class BackupsFrame;
class MainView;

// Connects the backups list to the actions: "delete-selected-backups" asks to delete the ticked backups, and each
// row's "{}:menu" button opens the backup row menu of the backup the row shows when it is pressed (rows are reused
// as the list scrolls). Call before the list makes its first rows.
void wire_backup_list(MainView& view, BackupsFrame& frame);

} // namespace corvel::main_window
