#include "backups/create_backup.hpp"

#include "dialogs/dialog_frame.hpp"
#include "dialogs/modal_dialog.hpp"
#include "i18n/i18n.hpp"
#include "main_view/main_view.hpp"
#include "os/path_text.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"
#include "ui/builders.hpp"
#include "ui/metrics.hpp"
#include "ui/plain_labels.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/settings/backups.hpp>
#include <corvel_core/support/platform.hpp>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace corvel::backups {
namespace {

// The name field with the line under it where a refused name is explained.
struct NameField {
    QWidget* content;
    QLineEdit* input;
    QLabel* error;
};

NameField name_field(const QString& display_name)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ui::rem(0.25));
    auto* input = new QLineEdit(display_name, content);
    input->setObjectName(QStringLiteral("backup-name"));
    input->setPlaceholderText(translate("dialog.backupName"));
    auto* error = ui::plain_label(QString(), "danger-small", content, ui::LabelWrap::Yes);
    error->setObjectName(QStringLiteral("backup-name-error"));
    error->hide();
    column->addWidget(input);
    column->addWidget(error);
    // A changed name is a new attempt: the old refusal no longer applies to it.
    QObject::connect(input, &QLineEdit::textEdited, error, &QWidget::hide);
    return {content, input, error};
}

} // namespace

void open_create_backup_dialog(main_view::MainView& view, corvel_core::SettingsFile file)
{
    const auto display_name = QString::fromStdString(file.display_name);
    const auto field = name_field(display_name);
    QPointer<main_view::MainView> weak(&view);
    QPointer<QLineEdit> name_input(field.input);
    QPointer<QLabel> error_line(field.error);
    auto frame_of = std::make_shared<QPointer<dialogs::DialogFrame>>();
    auto& frame = dialogs::open_dialog(
        view,
        dialogs::DialogSpec{
            translate("dialog.createBackup"), translate("dialog.createBackupDesc", {{"name", display_name}}),
            translate("dialog.create"), dialogs::ActionVariant::Primary,
            [weak, name_input, error_line, frame_of, file = std::move(file)] {
                auto frame = *frame_of;
                if (!name_input || (frame && frame->action_button().busy()))
                    return false;
                const auto name = ui::input_text(*name_input).trimmed();
                if (name.isEmpty())
                    return false;
                if (!weak)
                    return true;
                // The dialog waits for the library's answer, so a refused name is told under the field, typed
                // name and all, instead of after the dialog is gone.
                if (frame)
                    frame->action_button().set_busy(true);
                create_backup_action(
                    *weak, file, name,
                    [weak, frame, name_input, error_line,
                     file_place = QString::fromStdString(file.path)](const std::optional<BackupFailure>& failure) {
                        if (!failure) {
                            if (frame)
                                frame->accept();
                            return;
                        }
                        const auto told = ui::failure_text(failure->place, failure->reason);
                        // Closed before the answer came: a toast is the one place left to tell why nothing was made.
                        if (!frame || !frame->isVisible() || !error_line) {
                            if (weak)
                                ui::toast_error(*weak, translate("toast.backupFailed"), told);
                            return;
                        }
                        ui::log_failure(translate("toast.backupFailed"), told);
                        frame->action_button().set_busy(false);
                        // The dialog names the file; a failure elsewhere (the backups folder) says where.
                        error_line->setText(failure->place == file_place ? failure->reason : told);
                        error_line->show();
                        if (name_input)
                            name_input->setFocus(Qt::OtherFocusReason);
                        dialogs::fit_to_content(*frame);
                    });
                return false;
            }},
        field.content);
    *frame_of = &frame;
    // Enter in the field presses Create, the frame's default button, so one key press is one backup.
    field.input->selectAll();
    field.input->setFocus(Qt::OtherFocusReason);
}

void create_backup_action(main_view::MainView& view, const corvel_core::SettingsFile& file, const QString& name,
                          BackupOutcome outcome)
{
    const auto path = corvel_core::platform::path_from_text(file.path);
    const auto name_text = name.toStdString();
    tasks::run_write_job(
        view, [path, name_text] { return corvel_core::create_backup(path, name_text); },
        [name, outcome = std::move(outcome)](main_view::MainView& done_view,
                                             corvel_core::PathResult<corvel_core::BackupEntry> created) {
            if (created) {
                ui::toast(done_view, translate("toast.backupCreated"),
                          translate("toast.backupCreatedDesc", {{"name", name}}));
                outcome(std::nullopt);
            }
            else {
                outcome(
                    BackupFailure{os::qt_text(created.error().path), QString::fromStdString(created.error().reason)});
            }
            done_view.store().refresh();
        });
}

} // namespace corvel::backups
