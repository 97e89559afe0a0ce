#pragma once

#include <corvel_core/settings/model.hpp>
#include <corvel_core/support/progress.hpp>
#include <corvel_core/support/result.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvel::main_view {
class MainView;
}

namespace corvel::backups {

// Asks to confirm applying `backup` over `target` ("dialog.applyBackup", danger); confirming runs
// apply_backup_action on the view if it still exists.
void confirm_apply_backup(main_view::MainView& view, corvel_core::BackupEntry backup, corvel_core::SettingsFile target);

// Copies the backup's bytes over the target on the write worker, with no automatic backup (the user chose this
// content), then a success toast, or "toast.applyFailed" when the library failed or wrote nothing; then rescans.
void apply_backup_action(main_view::MainView& view, const corvel_core::BackupEntry& backup,
                         const corvel_core::SettingsFile& target);

// Asks to confirm putting `backup` back into `file` ("dialog.restoreBackup", danger).
void confirm_restore_backup(main_view::MainView& view, corvel_core::BackupEntry backup, corvel_core::SettingsFile file);

// As apply_backup_action, from the file's own menu: a plain toast naming the backup, or "toast.restoreFailed".
void restore_backup_action(main_view::MainView& view, const corvel_core::BackupEntry& backup,
                           const corvel_core::SettingsFile& file);

// The "delete-selected-backups" button: the ticked backups, in scan order, to confirm_delete_backups.
void delete_selected_backups_clicked(main_view::MainView& view);

// Asks to confirm deleting the backups ("dialog.deleteBackup" naming one, "dialog.deleteBackups" counting several);
// an empty list opens nothing.
void confirm_delete_backups(main_view::MainView& view, std::vector<corvel_core::BackupEntry> backups);

// Removes the backup files on the write worker; then clears a backup source sharing a key with one of them,
// unticks them, reports how many files went and rescans.
void delete_backups_action(main_view::MainView& view, std::vector<corvel_core::BackupEntry> backups);

// Removes every path that names a file, in order, and counts those removed; nothing else is reported (a path
// already gone, a folder standing in its place or a file that cannot be removed only lowers the count). `progress`
// counts the paths done with.
std::uint64_t delete_backup_files(const std::vector<std::string>& paths, const corvel_core::Progress& progress = {});

} // namespace corvel::backups
