#include "copy/copy_settings_action.hpp"

#include "dialogs/dialog_frame.hpp"
#include "i18n/i18n.hpp"
#include "copy/copy_selection.hpp"
#include "main_view/job_progress.hpp"
#include "main_view/main_view.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/copy/selective_copy.hpp>

#include <QPointer>

#include <algorithm>

namespace corvel::main_window {
namespace {

QString decimal(std::uint64_t value)
{
    return QString::number(value);
}

// The targets the library writes: all but those naming the source itself, which it skips.
std::uint64_t writable_targets(const CopyRequest& request)
{
    return static_cast<std::uint64_t>(
        std::ranges::count_if(request.targets, [&](const std::string& target) { return target != request.source; }));
}

} // namespace

void confirm_copy_settings(MainView& view)
{
    if (!view.source() || view.targets().empty())
        return;
    QPointer<MainView> weak(&view);
    dialogs::open_dialog(
        view, dialogs::DialogSpec{
                  translate("dialog.copySettings"),
                  translate("dialog.copySettingsDesc", {{"source", QString::fromStdString(view.source()->label())},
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

void copy_settings_action(MainView& view)
{
    if (!view.source())
        return;
    CopyRequest request;
    for (const auto id : next_unchecked_copy_group(view.source()->kind(), view.copy_groups()))
        request.kept_groups.emplace_back(id);
    for (const auto& target : view.targets())
        request.targets.push_back(target.path);
    request.source = view.source()->path();
    request.auto_backup = view.store().config().auto_backup;
    view.set_copying(true);
    const auto progress = start_job_progress(view, "progress.copying", "progress.targets");
    tasks::run_write_job(
        view,
        [request, report = progress->reporter()] {
            return corvel_core::selective_copy(request.source, request.targets, request.kept_groups,
                                               request.auto_backup, report);
        },
        [request, progress](MainView& done_view, corvel_core::Result<std::uint64_t> written) {
            finish_job_progress(progress);
            on_copy_settings_done(done_view, request, written);
        });
}

void on_copy_settings_done(MainView& view, const CopyRequest& request,
                           const corvel_core::Result<std::uint64_t>& written)
{
    view.set_copying(false);
    const auto expected = writable_targets(request);
    if (!written) {
        ui::toast_error(view, translate("toast.copyFailed"), QString::fromStdString(written.error()));
    }
    else if (*written < expected) {
        // A copy that left targets as they were is not a success, and those targets stay for another try.
        ui::toast_error(view, translate("toast.copyFailed"),
                        *written == 0 ? translate("toast.copyNoneWrittenDesc")
                                      : translate("toast.copyPartlyWrittenDesc",
                                                  {{"written", decimal(*written)}, {"count", decimal(expected)}}));
    }
    else {
        // Only what this copy was given goes: targets added while it ran were not copied to.
        auto targets = view.targets();
        std::erase_if(targets, [&](const corvel_core::SettingsFile& target) {
            return std::ranges::find(request.targets, target.path) != request.targets.end();
        });
        view.set_targets(std::move(targets));
        ui::toast(view, translate("toast.settingsCopied"),
                  translate("toast.settingsCopiedDesc", {{"count", decimal(*written)}}));
    }
    view.store().refresh();
}

} // namespace corvel::main_window
