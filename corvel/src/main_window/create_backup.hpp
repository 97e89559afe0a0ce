#pragma once

#include <corvel_core/settings/model.hpp>

#include <QString>

namespace corvel::main_window {

class MainView;

// The row menu's "Create backup": a dialog asking for the backup's name, preset to the file's display name, with
// the focus in the input. Create and Enter each accept a name that is not blank once trimmed and start exactly
// one backup; a blank name keeps the dialog open.
void open_create_backup_dialog(MainView& view, corvel_core::SettingsFile file);

// Makes the named backup on the write worker (whatever the automatic-backup setting says), then a toast with the
// name and a rescan.
void create_backup_action(MainView& view, const corvel_core::SettingsFile& file, const QString& name);

} // namespace corvel::main_window
