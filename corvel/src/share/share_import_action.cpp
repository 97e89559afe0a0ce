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

void on_apply_share_import_done(main_view::MainView& view, const corvel_core::Result<void>& applied,
                                const QString& name, const QString& place, std::size_t count)
{
    if (applied)
        ui::toast(view, translate("share.imported"),
                  translate("share.importedDesc", {{"count", QString::number(count)}, {"name", name}}));
    else
        ui::toast_error(view, translate("share.importFailed"),
                        ui::failure_text(place, QString::fromStdString(applied.error())));
    view.store().refresh();
}

} // namespace

void apply_share_import_action(main_view::MainView& view, ShareImportRequest request)
{
    const bool auto_backup = view.store().config().auto_backup;
    const auto count = request.ticked.size();
    const auto kind = request.target.kind;
    tasks::run_write_job(
        view,
        [pack = std::move(request.pack), path = corvel_core::platform::path_from_text(request.target.path),
         ticked = std::move(request.ticked), kind,
         auto_backup] { return corvel_core::apply_share(pack, path, kind, ticked, auto_backup); },
        [name = QString::fromStdString(request.target.display_name),
         place = QString::fromStdString(request.target.path),
         count](main_view::MainView& done_view, corvel_core::Result<void> applied) {
            on_apply_share_import_done(done_view, applied, name, place, count);
        });
}

} // namespace corvel::share
