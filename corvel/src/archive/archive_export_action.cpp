/*
 * Takes the settings export from the save prompt to the closing toast. The prompt answers through
 * a callback, which starts a background job; the job packs the folders, and its completion handler
 * ends the progress display before reporting. The job's result carries the file count or an error,
 * so the paths left out travel beside it in a vector that the job and the handler share. Success
 * and failure both end in a Store refresh.
 */
#include "archive/archive_export_action.hpp"

#include "desktop/file_prompts.hpp"
#include "i18n/i18n.hpp"
#include "main_view/job_progress.hpp"
#include "main_view/main_view.hpp"
#include "os/path_text.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/archive/archive_export.hpp>
#include <corvel_core/support/clock.hpp>

#include <QPointer>
#include <QStringList>

#include <chrono>
#include <memory>
#include <vector>

namespace corvel::archive {

std::string export_file_name()
{
    const auto since_epoch = corvel_core::clock_now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    // Clamping keeps a minus sign out of the name when the clock stands before 1970: -5 ms gives
    // "corvel-export-0.zip", 1500 ms gives "corvel-export-1500.zip".
    return "corvel-export-" + std::to_string(ms > 0 ? ms : 0) + ".zip";
}

void export_settings_action(main_view::MainView& view)
{
    // The answer may come after the view is destroyed; the QPointer is null by then and the answer
    // is dropped.
    const QPointer<main_view::MainView> weak(&view);
    desktop::prompt_save(view, desktop::player_folder(), QString::fromStdString(export_file_name()),
                         [weak](const desktop::PromptAnswer& answer) {
                             if (answer.outcome == desktop::PromptOutcome::Chosen && weak)
                                 export_to_path_action(*weak, answer.paths.front());
                         });
}

void export_to_path_action(main_view::MainView& view, const std::filesystem::path& archive)
{
    const auto path_text = os::qt_text(archive);
    const auto progress = main_view::start_job_progress(view, "progress.exporting", "progress.files");
    // Filled by the job before its result is handed back.
    auto left_out = std::make_shared<std::vector<std::filesystem::path>>();
    // Everything the job needs is captured by value here, so its body does not touch the view.
    // Both lambdas hold left_out, which keeps the raw pointer given to the library valid and the
    // list alive for the toast.
    tasks::run_job(
        view,
        [paths = view.store().paths(), archive, report = progress->reporter(), left_out] {
            return corvel_core::export_archive(paths, archive, report, left_out.get());
        },
        [path_text, progress, left_out](main_view::MainView& done, corvel_core::Result<std::uint64_t> written) {
            main_view::finish_job_progress(progress);
            on_export_settings_done(done, written, path_text, *left_out);
        });
}

void on_export_settings_done(main_view::MainView& view, const corvel_core::Result<std::uint64_t>& written,
                             const QString& path_text, const std::vector<std::filesystem::path>& left_out)
{
    QStringList left_out_texts;
    for (const auto& path : left_out)
        left_out_texts.append(os::qt_text(path));
    // Left-out files are named only beside a successful export; after a failure the error alone is
    // shown, whatever the list holds.
    if (written && !left_out.empty())
        ui::toast(
            *view.window(), translate("toast.settingsExported"),
            translate("toast.settingsExportedLeftOutDesc", {{"count", QString::number(*written)},
                                                            {"path", path_text},
                                                            {"files", left_out_texts.join(QStringLiteral(", "))}}));
    else if (written)
        ui::toast(*view.window(), translate("toast.settingsExported"),
                  translate("toast.settingsExportedDesc", {{"count", QString::number(*written)}, {"path", path_text}}));
    else
        ui::toast_error(*view.window(), translate("toast.exportFailed"),
                        ui::failure_text(path_text, QString::fromStdString(written.error())));
    view.store().refresh();
}

} // namespace corvel::archive
