#pragma once

#include <corvel_core/settings/model.hpp>

#include <QString>

#include <functional>
#include <optional>

namespace corvel::main_view {
class MainView;
}

namespace corvel::backups {

// The row menu's "Create backup": a dialog asking for the backup's name, preset to the file's display name, with
// the focus in the input. Create and Enter each accept a name that is not blank once trimmed and start exactly
// one backup; a blank name keeps the dialog open. The dialog stays open, its Create button busy, until the backup
// is made; a name the library refuses is explained under the field, the typed name kept.
void open_create_backup_dialog(main_view::MainView& view, corvel_core::SettingsFile file);

// A backup that was not made: the file or folder the failure concerns and the library's error text.
struct BackupFailure {
    QString place;
    QString reason;
};

// Told the failure when the backup failed, nothing when it was made; telling the user of a failure is its work.
using BackupOutcome = std::function<void(const std::optional<BackupFailure>& failure)>;

// Makes the named backup on the write worker (whatever the automatic-backup setting says), then a toast with the
// name when it was made, `outcome`, and a rescan.
void create_backup_action(main_view::MainView& view, const corvel_core::SettingsFile& file, const QString& name,
                          BackupOutcome outcome);

} // namespace corvel::backups
