/*
 * Stores the text of an alias edit and reports how that went. save_alias_action closes the edit
 * and starts a write job; on_save_alias_done receives the result, shows a toast or notice if there
 * is something to tell, and refreshes the store.
 */
#include "file_lists/alias_save_action.hpp"

#include "i18n/i18n.hpp"
#include "main_view/file_set_aside_notice.hpp"
#include "main_view/main_view.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/settings/aliases.hpp>
#include <corvel_core/support/platform.hpp>

namespace corvel::main_window {

void save_alias_action(MainView& view, const std::string& file_id, const QString& text)
{
    view.alias_edit.reset();
    // Comes after the reset, so whoever reacts to it finds the edit already gone.
    view.notify();
    tasks::run_write_job(
        view,
        [paths = view.store().paths(), file_id, alias = text.toStdString()] {
            return corvel_core::save_alias(paths, file_id, alias);
        },
        [](MainView& done, corvel_core::Result<corvel_core::OwnFileSave> saved) { on_save_alias_done(done, saved); });
}

void on_save_alias_done(MainView& view, const corvel_core::Result<corvel_core::OwnFileSave>& saved)
{
    // The set-aside path is part of a successful result, so it may be looked at only once the
    // error case is ruled out.
    if (!saved)
        ui::toast_error(*view.window(), translate("toast.updateSettingFailed"), QString::fromStdString(saved.error()));
    else if (saved->set_aside)
        show_file_set_aside(*view.window(),
                            QString::fromStdString(corvel_core::platform::path_text(*saved->set_aside)));
    ::corvel::store::refresh_store(view.store());
}

} // namespace corvel::main_window
