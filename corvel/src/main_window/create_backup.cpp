/*
 * Asks for a backup's name and makes the backup in the background. The dialog's button and the
 * Enter key run the same frame action, which checks the name and hands it to create_backup_action;
 * that starts a write job, reports the outcome in a toast and asks the Store for a rescan. The
 * action holds the view and the input through weak pointers, because either may be gone when it
 * runs.
 */
#include "main_window/create_backup.hpp"

#include "dialogs/dialog_frame.hpp"
#include "i18n/i18n.hpp"
#include "main_window/main_view.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"
#include "ui/builders.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/settings/backups.hpp>
#include <corvel_core/support/platform.hpp>

#include <QLineEdit>
#include <QPointer>

#include <memory>

namespace corvel::main_window {

void open_create_backup_dialog(MainView& view, corvel_core::SettingsFile file)
{
    // Taken before file is moved into the dialog's action; after that move the parameter must not
    // be read.
    const auto display_name = QString::fromStdString(file.display_name);
    auto* input = new QLineEdit(display_name);
    input->setObjectName(QStringLiteral("backup-name"));
    input->setPlaceholderText(translate("dialog.backupName"));
    QPointer<MainView> weak(&view);
    QPointer<QLineEdit> name_input(input);
    auto& frame =
        dialogs::open_dialog(view,
                             dialogs::DialogSpec{translate("dialog.createBackup"),
                                                 translate("dialog.createBackupDesc", {{"name", display_name}}),
                                                 translate("dialog.create"), dialogs::ActionVariant::Primary,
                                                 [weak, name_input, file = std::move(file)] {
                                                     if (!name_input)
                                                         return false;
                                                     // Trimmed before the check: "  Main  " is saved as
                                                     // "Main", while three spaces become empty and return
                                                     // false, which keeps the dialog open.
                                                     const auto name = ui::input_text(*name_input).trimmed();
                                                     if (name.isEmpty())
                                                         return false;
                                                     // With the view gone no backup starts, yet the
                                                     // action still counts as done.
                                                     if (weak)
                                                         create_backup_action(*weak, file, name);
                                                     return true;
                                                 }},
                             input);
    // Enter confirms through the frame, which presses no button of its own, so one key press is one backup.
    view.backup_name_subscription.emplace(
        QObject::connect(input, &QLineEdit::returnPressed, &frame, [&frame] { (void)frame.run_action(); }));
    // With the preset name selected, the first typed letter replaces it.
    input->selectAll();
    input->setFocus(Qt::OtherFocusReason);
}

void create_backup_action(MainView& view, const corvel_core::SettingsFile& file, const QString& name)
{
    // The job gets its own copies of path and name, so it needs neither file nor the view while it
    // runs.
    const auto path = corvel_core::platform::path_from_text(file.path);
    const auto name_text = name.toStdString();
    tasks::run_write_job(
        view, [path, name_text] { return corvel_core::create_backup(path, name_text); },
        [name](MainView& done_view, corvel_core::Result<corvel_core::BackupEntry> created) {
            if (created)
                ui::toast(done_view, translate("toast.backupCreated"),
                          translate("toast.backupCreatedDesc", {{"name", name}}));
            else
                ui::toast_error(done_view, translate("toast.backupFailed"), QString::fromStdString(created.error()));
            // Runs after a failure as well as after a success, so the lists are read anew either
            // way.
            store::refresh_store(done_view.store());
        });
}

} // namespace corvel::main_window
