#include "backups/backup_actions.hpp"

#include "dialogs/dialog_frame.hpp"
#include "i18n/i18n.hpp"
#include "main_view/file_place.hpp"
#include "main_view/job_progress.hpp"
#include "main_view/main_view.hpp"
#include "main_view/scan_walks.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/copy/copy.hpp>
#include <corvel_core/support/platform.hpp>

#include <QPointer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>

namespace corvel::backups {
namespace {

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

// Opens the danger confirmation whose action runs `act` on the view while it exists.
// `detail`, when given, is a line of its own saying which file is overwritten.
void confirm(main_view::MainView& view, QString title, QString description, QString label,
             std::function<void(main_view::MainView&)> act, QString detail = {})
{
    QPointer<main_view::MainView> weak(&view);
    // Every line goes into the DialogSpec, so the frame is sized once with all of them.
    dialogs::open_dialog(view, dialogs::DialogSpec{std::move(title), std::move(description), std::move(label),
                                                   dialogs::ActionVariant::Danger,
                                                   [weak, act = std::move(act)] {
                                                       if (weak)
                                                           act(*weak);
                                                       return true;
                                                   },
                                                   std::move(detail)});
}

// What a copy of a backup over one file reports: `done` with the count when it wrote the file, else the error
// toast titled `failed`, naming the file with the library's reason: the backup's when nothing could be copied, the
// target's when the file was left as it was.
using CopyDone = std::function<void(main_view::MainView&)>;

void copy_backup_over(main_view::MainView& view, const corvel_core::BackupEntry& backup,
                      const corvel_core::SettingsFile& file, const QString& failed, const CopyDone& done)
{
    const auto source = backup.path;
    const auto target = file.path;
    const auto target_name = text(file.display_name);
    tasks::run_write_job(
        view, [source, target] { return corvel_core::copy_settings_file(source, std::vector<std::string>{target}); },
        [failed, source, target_name, done](main_view::MainView& done_view,
                                            corvel_core::Result<corvel_core::CopyReport> report) {
            if (!report) {
                ui::toast_error(done_view, failed, ui::failure_text(text(source), text(report.error())));
            }
            else if (!report->skipped.empty()) {
                // The library puts the file back as it was when the copy fails; that is no applied backup.
                const auto& [path, reason] = report->skipped.front();
                ui::toast_error(
                    done_view, failed,
                    translate("toast.backupNotWrittenDesc",
                              {{"target", target_name},
                               {"skipped", QStringLiteral("\n") + ui::failure_text(text(path), text(reason))}}));
            }
            else {
                done(done_view);
            }
            done_view.store().refresh();
        });
}

// One of the two copies of a backup over a file, run once confirmed.
using BackupOverFile = void (*)(main_view::MainView&, const corvel_core::BackupEntry&,
                                const corvel_core::SettingsFile&);

// Asks to confirm copying `backup` over `file`: the danger dialog `title_key` whose description (`description_key`,
// naming both) has the file's place under it and whose `action_key` button runs `act` on the view if it still
// exists.
void confirm_backup_over(main_view::MainView& view, corvel_core::BackupEntry backup, corvel_core::SettingsFile file,
                         const char* title_key, const char* description_key, const char* action_key, BackupOverFile act)
{
    const auto description =
        translate(description_key, {{"backup", text(backup.name)}, {"target", text(file.display_name)}});
    const auto place = main_view::target_place_line(file);
    confirm(
        view, translate(title_key), description, translate(action_key),
        [backup = std::move(backup), file = std::move(file), act](main_view::MainView& confirmed) {
            act(confirmed, backup, file);
        },
        place);
}

} // namespace

void confirm_apply_backup(main_view::MainView& view, corvel_core::BackupEntry backup, corvel_core::SettingsFile target)
{
    confirm_backup_over(view, std::move(backup), std::move(target), "dialog.applyBackup", "dialog.applyBackupDesc",
                        "dialog.apply", &apply_backup_action);
}

void apply_backup_action(main_view::MainView& view, const corvel_core::BackupEntry& backup,
                         const corvel_core::SettingsFile& target)
{
    // Translated now: the outcome speaks the language of the moment the user asked.
    const auto message =
        translate("toast.backupAppliedDesc", {{"backup", text(backup.name)}, {"target", text(target.display_name)}});
    copy_backup_over(view, backup, target, translate("toast.applyFailed"), [message](main_view::MainView& done_view) {
        ui::toast_success(done_view, translate("toast.backupApplied"), message);
    });
}

void confirm_restore_backup(main_view::MainView& view, corvel_core::BackupEntry backup, corvel_core::SettingsFile file)
{
    confirm_backup_over(view, std::move(backup), std::move(file), "dialog.restoreBackup", "dialog.restoreBackupDesc",
                        "dialog.restore", &restore_backup_action);
}

void restore_backup_action(main_view::MainView& view, const corvel_core::BackupEntry& backup,
                           const corvel_core::SettingsFile& file)
{
    const auto name = text(backup.name);
    copy_backup_over(view, backup, file, translate("toast.restoreFailed"), [name](main_view::MainView& done_view) {
        ui::toast(done_view, translate("toast.backupRestored"),
                  translate("toast.backupRestoredDesc", {{"name", name}}));
    });
}

void delete_selected_backups_clicked(main_view::MainView& view)
{
    const auto scan = view.store().scan();
    if (!scan)
        return;
    std::vector<corvel_core::BackupEntry> ticked;
    for (const auto& backup : main_view::selected_backups(scan->backups, view.selected_backups()))
        ticked.push_back(backup);
    confirm_delete_backups(view, std::move(ticked));
}

void confirm_delete_backups(main_view::MainView& view, std::vector<corvel_core::BackupEntry> backups)
{
    if (backups.empty())
        return;
    const bool one = backups.size() == 1;
    const auto title = translate(one ? "dialog.deleteBackup" : "dialog.deleteBackups");
    const auto description = one ? translate("dialog.deleteBackupDesc", {{"name", text(backups.front().name)}})
                                 : translate("dialog.deleteBackupsDesc", {{"count", QString::number(backups.size())}});
    confirm(
        view, title, description, translate("dialog.delete"),
        [backups = std::move(backups)](main_view::MainView& confirmed) { delete_backups_action(confirmed, backups); });
}

void delete_backups_action(main_view::MainView& view, std::vector<corvel_core::BackupEntry> backups)
{
    std::vector<std::string> paths;
    paths.reserve(backups.size());
    for (const auto& backup : backups)
        paths.push_back(backup.path);
    const auto progress = main_view::start_job_progress(view, "progress.deleting", "progress.backups");
    tasks::run_write_job(
        view, [paths, report = progress->reporter()] { return delete_backup_files(paths, report); },
        [backups = std::move(backups), progress](main_view::MainView& done_view, std::uint64_t removed) {
            main_view::finish_job_progress(progress);
            done_view.forget_deleted_backups(backups);
            if (backups.size() == 1 && removed == 1)
                ui::toast(done_view, translate("toast.backupDeleted"),
                          translate("toast.backupDeletedDesc", {{"name", text(backups.front().name)}}));
            else
                ui::toast(done_view, translate("toast.backupsDeleted"),
                          translate("toast.backupsDeletedDesc", {{"count", QString::number(removed)}}));
            done_view.store().refresh();
        });
}

std::uint64_t delete_backup_files(const std::vector<std::string>& paths, const corvel_core::Progress& progress)
{
    std::uint64_t removed = 0;
    corvel_core::ProgressCount count(progress, paths.size());
    count.start();
    for (const auto& path : paths) {
        const auto file = corvel_core::platform::path_from_text(path);
        std::error_code error;
        // Only a file is a backup: whatever else stands at the path is left alone.
        if (std::filesystem::is_regular_file(file, error) && std::filesystem::remove(file, error) && !error)
            ++removed;
        count.step();
    }
    return removed;
}

} // namespace corvel::backups
