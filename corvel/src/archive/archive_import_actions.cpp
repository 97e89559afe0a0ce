/*
 * Runs the archive import in two stages with the user's review between them. A chosen archive is
 * first previewed in a background job, whose result goes to the review dialog; confirming there
 * starts a write job that does the import. The preview's judgement of the entries is carried
 * through the dialog's callback to that second job. Each stage may outlive the view, so the
 * callbacks that wait for the user hold it through a QPointer.
 */
#include "archive/archive_import_actions.hpp"

#include "archive/archive_import_dialog.hpp"
#include "desktop/file_prompts.hpp"
#include "i18n/i18n.hpp"
#include "main_view/job_progress.hpp"
#include "main_view/main_view.hpp"
#include "os/path_text.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"
#include "ui/toasts.hpp"

#include <QPointer>

namespace corvel::archive {

void import_settings_action(main_view::MainView& view)
{
    const QPointer<main_view::MainView> weak(&view);
    desktop::prompt_open(
        view, desktop::OpenMode::File, translate("dialog.importSettings"),
        [weak, paths = view.store().paths()](const desktop::PromptAnswer& answer) {
            if (answer.outcome != desktop::PromptOutcome::Chosen || !weak)
                return;
            // The answer is a reference to the prompt's data, so the path is copied out for the
            // job and the dialog that use it later.
            const auto archive = answer.paths.front();
            tasks::run_job(
                *weak, [paths, archive] { return corvel_core::preview_import(paths, archive); },
                [archive](main_view::MainView& done, corvel_core::Result<corvel_core::ImportPreview> analysis) {
                    // The import takes what the preview judged of the same archive instead of judging it again.
                    auto judged = analysis ? analysis->judged : corvel_core::JudgedEntries{};
                    // A failed preview passes through here too, with nothing judged: the dialog
                    // function then shows a toast and drops this handler without calling it.
                    open_archive_import_dialog(
                        done, archive, analysis,
                        [guard = QPointer<main_view::MainView>(&done), judged = std::move(judged)](
                            const std::filesystem::path& confirmed, std::vector<std::string> overwrite) {
                            // The handler's captures are const, so judged is copied into the
                            // import and the handler keeps its own.
                            if (guard)
                                import_archive_action(*guard, confirmed, std::move(overwrite), judged);
                        });
                });
        });
}

void import_archive_action(main_view::MainView& view, const std::filesystem::path& archive,
                           std::vector<std::string> overwrite, corvel_core::JudgedEntries judged)
{
    const auto progress = main_view::start_job_progress(view, "progress.importing", "progress.files");
    // The Store's paths are read again at this point, not taken over from the preview. The
    // reporter is captured by the job, which is why the progress display has to be started first.
    tasks::run_write_job(
        view,
        [paths = view.store().paths(), archive, overwrite = std::move(overwrite), report = progress->reporter(),
         judged = std::move(judged)] { return corvel_core::import_archive(paths, archive, overwrite, report, judged); },
        [progress, archive_text = os::qt_text(archive)](main_view::MainView& done,
                                                        corvel_core::Result<corvel_core::ImportOutcome> outcome) {
            main_view::finish_job_progress(progress);
            on_import_archive_done(done, outcome, archive_text);
        });
}

void on_import_archive_done(main_view::MainView& view, const corvel_core::Result<corvel_core::ImportOutcome>& outcome,
                            const QString& archive_text)
{
    if (outcome)
        ui::toast(*view.window(), translate("toast.settingsImported"),
                  translate("toast.settingsImportedDesc", {{"imported", QString::number(outcome->imported)},
                                                           {"skipped", QString::number(outcome->skipped)},
                                                           {"backedUp", QString::number(outcome->backed_up)}}));
    else
        ui::toast_error(*view.window(), translate("toast.importFailed"),
                        ui::failure_text(archive_text, QString::fromStdString(outcome.error())));
    // Reached after a failed import as well, so the view is rescanned whatever the outcome.
    view.store().refresh();
}

} // namespace corvel::archive
