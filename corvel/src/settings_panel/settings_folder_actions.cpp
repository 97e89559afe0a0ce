/*
 * Lets the user choose or reset the folder the settings are read from, and reports each outcome as
 * a toast. The flow is asynchronous: the picker starts at the current root or the home folder, and
 * its answer reaches the function that checks the folder and hands it to the Store. Setting and
 * resetting both go through the Store, whose result decides between a success and an error toast.
 */
#include "settings_panel/settings_folder_actions.hpp"

#include "desktop/file_prompts.hpp"
#include "i18n/i18n.hpp"
#include "main_view/main_view.hpp"
#include "main_view/own_file_places.hpp"
#include "store/store.hpp"
#include "ui/toasts.hpp"

#include <corvel_core/settings/paths.hpp>
#include <corvel_core/support/platform.hpp>

#include <QPointer>

namespace corvel::settings_panel {

namespace {

// The settings folder in use when it exists, else the home folder: where a player looks for it first.
std::filesystem::path picker_start(const store::Store& store)
{
    // With an error code, is_directory returns false for a missing or unreadable root instead of
    // throwing, so the home folder is used.
    std::error_code error;
    if (const auto root = corvel_core::game_settings_root(store.paths());
        root && std::filesystem::is_directory(*root, error))
        return *root;
    return corvel_core::platform::user_profile_dir().value_or(std::filesystem::path());
}

} // namespace

void pick_eve_folder(main_view::MainView& view)
{
    // The answer may arrive after the view is destroyed, so the callback holds a QPointer that
    // turns null instead of a reference that would dangle.
    const QPointer<main_view::MainView> weak(&view);
    desktop::prompt_folder(view, translate("dialog.selectEveFolder"), picker_start(view.store()),
                           [weak](const desktop::PromptAnswer& answer) {
                               if (answer.outcome == desktop::PromptOutcome::Chosen && weak)
                                   on_eve_folder_picked(*weak, answer.paths.front());
                           });
}

void on_eve_folder_picked(main_view::MainView& view, const std::filesystem::path& folder)
{
    auto& window = *view.window();
    const auto text = corvel_core::platform::path_text(folder);
    std::error_code error;
    // The path goes to text and back before the check, because the text is what gets stored. A
    // name that changes on the way fails here, even though the original folder exists.
    if (!std::filesystem::is_directory(corvel_core::platform::path_from_text(text), error)) {
        ui::toast_error(window, translate("toast.setPathFailed"),
                        translate("toast.folderPathNotText", {{"path", QString::fromStdString(text)}}));
        return;
    }
    const auto stored = view.store().set_custom_eve_path(text);
    if (stored)
        ui::toast_success(window, translate("toast.customPathSet"), QString::fromStdString(text));
    else
        ui::toast_error(
            window, translate("toast.setPathFailed"),
            ui::failure_text(main_view::settings_file_place(view.store()), QString::fromStdString(stored.error())));
}

void reset_eve_path_action(main_view::MainView& view)
{
    auto& window = *view.window();
    const auto stored = view.store().reset_custom_eve_path();
    if (stored)
        ui::toast(window, translate("toast.pathReset"), translate("toast.pathResetDesc"));
    else
        ui::toast_error(
            window, translate("toast.resetPathFailed"),
            ui::failure_text(main_view::settings_file_place(view.store()), QString::fromStdString(stored.error())));
}

} // namespace corvel::settings_panel
