/*
 * Reads an account file's suppressed dialogs in a background job, then opens the editor on them
 * or, if the read failed, shows an error toast. The job's result handler is given the view again
 * and hands the result to the dialog builder, which first makes the localized entries. Saving
 * leaves the dialog through a handler that starts the separate save action.
 */
#include "confirmations/open_confirmations.hpp"

#include "confirmations/confirmations_dialog.hpp"
#include "confirmations/save_confirmations.hpp"
#include "i18n/i18n.hpp"
#include "main_view/main_view.hpp"
#include "tasks/background_job.hpp"
#include "ui/plain_labels.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/sections/confirmations.hpp>
#include <corvel_core/support/platform.hpp>

#include <QPointer>

namespace corvel::confirmations {
namespace {

void show_confirmations_dialog(main_view::MainView& view, const corvel_core::SettingsFile& file,
                               const corvel_core::Result<std::set<std::string>>& loaded)
{
    if (!loaded) {
        ui::toast_error(*view.window(), translate("toast.confirmationsLoadFailed"),
                        ui::failure_text(ui::from_utf8(file.path), ui::from_utf8(loaded.error())));
        return;
    }
    auto entries = localized_entries(*corvel_core::bundled_confirmation_catalog(), *loaded,
                                     display_language(i18n::current_locale()));
    auto* dialog = new ConfirmationsDialog(
        view, translate("confirmations.title", {{"name", ui::from_utf8(file.display_name)}}),
        corvel_core::platform::path_from_text(file.path), *loaded, std::move(entries),
        [guard = QPointer<main_view::MainView>(&view)](const std::filesystem::path& path,
                                                       std::set<std::string> suppressed) {
            // The guard turns null once the view is destroyed, so a save after that is dropped
            // instead of reaching a dead view.
            if (guard)
                save_confirmations_action(*guard, {corvel_core::platform::path_text(path), std::move(suppressed)});
        });
    dialog->open();
}

} // namespace

void open_confirmations(main_view::MainView& view, const corvel_core::SettingsFile& file)
{
    // The job and its result handler run after this call has returned, so both capture copies, the
    // path and the file, and neither relies on the caller's reference.
    tasks::run_job(
        view,
        [path = corvel_core::platform::path_from_text(file.path)] { return corvel_core::read_confirmations(path); },
        [file](main_view::MainView& shown, const corvel_core::Result<std::set<std::string>>& loaded) {
            show_confirmations_dialog(shown, file, loaded);
        });
}

} // namespace corvel::confirmations
