/*
 * Runs a confirmed import as one write job: the request is unpacked into two closures, one that
 * applies the share on the worker and one that reports to the main view and refreshes its store.
 * What the report needs (name, path text, count) is captured up front, because the request is gone
 * by the time the job ends.
 */
#include "share/share_import_action.hpp"

#include "i18n/i18n.hpp"
#include "main_view/main_view.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/share/share_import.hpp>
#include <corvel_core/support/platform.hpp>

namespace corvel::share {
namespace {

// The toast's message: the groups applied and, on a line of its own, the formations left out.
QString applied_text(const corvel_core::AppliedShare& applied, const QString& name, std::size_t count)
{
    auto text = translate("share.importedDesc", {{"count", QString::number(count)}, {"name", name}});
    // With two formations left out, the message gains a second line with the count 2; with none it
    // stays one line.
    if (applied.beyond_bound > 0)
        text += QLatin1Char('\n') +
                translate("formationEditor.importBeyondBound", {{"count", QString::number(applied.beyond_bound)}});
    return text;
}

void on_apply_share_import_done(main_view::MainView& view,
                                const corvel_core::Result<corvel_core::AppliedShare>& applied, const QString& name,
                                const QString& place, std::size_t count)
{
    if (applied)
        ui::toast(view, translate("share.imported"), applied_text(*applied, name, count));
    else
        ui::toast_error(view, translate("share.importFailed"),
                        ui::failure_text(place, QString::fromStdString(applied.error())));
    view.store().refresh();
}

} // namespace

void apply_share_import_action(main_view::MainView& view, ShareImportRequest request)
{
    // Read before the job is queued, so a change of the setting while it waits has no effect on
    // this import.
    const bool auto_backup = view.store().config().auto_backup;
    // Taken before the job's closure moves the ticked groups out of the request.
    const auto count = request.ticked.size();
    const auto kind = request.target.kind;
    // Pack and ticks are moved but the target is only read, so it doesn't matter which closure is
    // built first.
    tasks::run_write_job(
        view,
        [pack = std::move(request.pack), path = corvel_core::platform::path_from_text(request.target.path),
         ticked = std::move(request.ticked), kind,
         auto_backup] { return corvel_core::apply_share(pack, path, kind, ticked, auto_backup); },
        [name = QString::fromStdString(request.target.display_name),
         place = QString::fromStdString(request.target.path),
         count](main_view::MainView& done_view, corvel_core::Result<corvel_core::AppliedShare> applied) {
            on_apply_share_import_done(done_view, applied, name, place, count);
        });
}

} // namespace corvel::share
