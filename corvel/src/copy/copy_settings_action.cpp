/*
 * Carries a settings copy from the confirmation dialog to its result. Confirming takes a snapshot
 * of the view into a CopyRequest, raises the copying flag and hands the work to a write job. The
 * job reads just that snapshot, so later changes in the panel do not affect it. When it ends, the
 * progress is finished first, then on_copy_settings_done lowers the flag, updates the targets,
 * shows a toast and refreshes the Store.
 */
#include "copy/copy_settings_action.hpp"

#include "copy/copy_selection.hpp"
#include "dialogs/dialog_frame.hpp"
#include "i18n/i18n.hpp"
#include "main_view/file_place.hpp"
#include "main_view/job_progress.hpp"
#include "main_view/main_view.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"
#include "ui/plain_labels.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/copy/selective_copy.hpp>

#include <QPointer>
#include <QStringList>

#include <algorithm>

namespace corvel::copy {
namespace {

QString decimal(std::uint64_t value)
{
    // QString::number ignores the locale, so 1200 becomes "1200" without a group separator.
    return QString::number(value);
}

// One line per target the copy left as it was, each after a line break: the target's name, unique in the scan, and
// the library's reason.
QString skipped_lines(const main_view::MainView& view, const std::vector<corvel_core::SkippedTarget>& skipped)
{
    QStringList lines;
    for (const auto& [target, reason] : skipped) {
        const auto& listed = view.targets();
        // The list may have changed while the copy ran: a skipped target no longer in it is named
        // by its path instead.
        const auto file = std::ranges::find(listed, target, &corvel_core::SettingsFile::path);
        lines.push_back(ui::failure_text(
            file != listed.end() ? main_view::unique_file_name(*file) : ui::from_utf8(target), ui::from_utf8(reason)));
    }
    return QStringLiteral("\n") + lines.join(QLatin1Char('\n'));
}

} // namespace

void confirm_copy_settings(main_view::MainView& view)
{
    const auto& source = view.source();
    if (!source || view.targets().empty())
        return;
    // The dialog's callback may run after the view is gone; QPointer then reads as null and no
    // copy starts.
    QPointer<main_view::MainView> weak(&view);
    dialogs::open_dialog(view,
                         dialogs::DialogSpec{
                             translate("dialog.copySettings"),
                             translate("dialog.copySettingsDesc", {{"source", QString::fromStdString(source->label())},
                                                                   {"count", decimal(view.targets().size())}}),
                             translate("dialog.copy"),
                             dialogs::ActionVariant::Primary,
                             [weak] {
                                 if (weak)
                                     copy_settings_action(*weak);
                                 return true;
                             },
                         });
}

void copy_settings_action(main_view::MainView& view)
{
    const auto& source = view.source();
    // Checked again because the source may have been cleared since the dialog opened.
    if (!source)
        return;
    CopyRequest request;
    // Unticked groups are the ones kept: if A is ticked and B is not, kept_groups holds B alone.
    // The ids arrive as string views and are stored as strings, so the request owns them.
    for (const auto id : kept_copy_group_ids(source->kind(), view.copy_groups()))
        request.kept_groups.emplace_back(id);
    for (const auto& target : view.targets())
        request.targets.push_back(target.path);
    request.source = source->path();
    request.auto_backup = view.store().config().auto_backup;
    // Raised before the job starts, which makes copy_enabled false until on_copy_settings_done
    // lowers it.
    view.set_copying(true);
    const auto progress = main_view::start_job_progress(view, "progress.copying", "progress.targets");
    tasks::run_write_job(
        view,
        [request, report = progress->reporter()] {
            return corvel_core::selective_copy(request.source, request.targets, request.kept_groups,
                                               request.auto_backup, report);
        },
        [request, progress](main_view::MainView& done_view, corvel_core::Result<corvel_core::CopyReport> report) {
            main_view::finish_job_progress(progress);
            on_copy_settings_done(done_view, request, report);
        });
}

void on_copy_settings_done(main_view::MainView& view, const CopyRequest& request,
                           const corvel_core::Result<corvel_core::CopyReport>& report)
{
    // Lowered before the branches, so a failed copy also makes the panel usable again.
    view.set_copying(false);
    if (!report) {
        // Nothing was written: the source could not be read, as a rule.
        ui::toast_error(view, translate("toast.copyFailed"),
                        ui::failure_text(ui::from_utf8(request.source), ui::from_utf8(report.error())));
        view.store().refresh();
        return;
    }
    // The toast names the targets left as they were while they are still listed.
    const auto skipped = skipped_lines(view, report->skipped);
    // Only what this copy wrote goes: the targets it left as they were stay for another try, and targets added
    // while it ran were not copied to.
    auto targets = view.targets();
    // A target goes if it was requested and not skipped. With A and B requested, B skipped and C
    // added meanwhile, A is erased while B and C stay.
    std::erase_if(targets, [&](const corvel_core::SettingsFile& target) {
        return std::ranges::find(request.targets, target.path) != request.targets.end() &&
               std::ranges::find(report->skipped, target.path, &corvel_core::SkippedTarget::target) ==
                   report->skipped.end();
    });
    view.set_targets(std::move(targets));
    const auto written = report->written;
    if (report->skipped.empty()) {
        ui::toast(view, translate("toast.settingsCopied"),
                  translate("toast.settingsCopiedDesc", {{"count", decimal(written)}}));
    }
    else {
        // A copy that left targets as they were is not a success.
        const auto count = written + report->skipped.size();
        ui::toast_error(
            view, translate("toast.copyFailed"),
            written == 0 ? translate("toast.copyNoneWrittenDesc", {{"skipped", skipped}})
                         : translate("toast.copyPartlyWrittenDesc",
                                     {{"written", decimal(written)}, {"count", decimal(count)}, {"skipped", skipped}}));
    }
    // Rescans after a partial copy too, since some files may have been written.
    view.store().refresh();
}

} // namespace corvel::copy
