/*
 * Connects the drone groups dialog to its reader, its saver and its icon fetch, and holds the
 * catalog refresh of start-up. Opening a file copies what the background work needs out of the
 * view and the file first, so that neither is touched from a worker. Ticks and pattern come back
 * from the dialog through a callback that passes them on to save_drone_groups_action. The refresh
 * is separate from the dialog: it works from a folder and endpoints alone and reports its failures
 * to the log.
 */
#include "drone_groups/open_drone_groups.hpp"

#include "drone_groups/drone_groups_dialog.hpp"
#include "drone_groups/save_drone_groups.hpp"
#include "i18n/i18n.hpp"
#include "logging/logging.hpp"
#include "main_view/main_view.hpp"
#include "os/own_files.hpp"
#include "store/store.hpp"
#include "tasks/background_job.hpp"
#include "ui/plain_labels.hpp"

#include <corvel_core/sections/drone_catalog_refresh.hpp>
#include <corvel_core/sections/drone_groups.hpp>
#include <corvel_core/support/platform.hpp>
#include <corvel_core/web/esi.hpp>
#include <corvel_core/web/type_icons.hpp>

#include <QPointer>

namespace corvel::drone_groups {
namespace {

using IconBytes = std::unordered_map<std::int64_t, std::vector<std::uint8_t>>;

// Fetches the icons of every family with an item (cache first) and hands them to the dialog while it is open.
void load_drone_icons_task(DroneGroupsDialog& dialog, const main_view::MainView& view)
{
    // Gathered before the job starts, so the worker gets a list of its own. Presets without a type
    // id are left out, as the fetch is keyed by that id.
    std::vector<std::int64_t> type_ids;
    for (const auto& preset : *corvel_core::bundled_drone_catalog())
        if (preset.type_id)
            type_ids.push_back(*preset.type_id);
    auto folder = view.store().paths().data_dir / "icons";
    tasks::run_job(
        dialog,
        [type_ids = std::move(type_ids), folder = std::move(folder), endpoints = view.endpoints()] {
            IconBytes icons;
            // An id that came back without bytes gets no entry: of three ids with one lacking, the
            // dialog receives a map of two.
            for (const auto& [type_id, bytes] : corvel_core::fetch_type_icons(type_ids, folder, endpoints))
                if (bytes)
                    icons.emplace(type_id, *bytes);
            return icons;
        },
        [](DroneGroupsDialog& open, const IconBytes& icons) { open.apply_drone_icons(icons); });
}

} // namespace

void open_drone_groups(main_view::MainView& view, const corvel_core::SettingsFile& file)
{
    const auto path = corvel_core::platform::path_from_text(file.path);
    const auto& stored = view.store().config().drone_group_pattern;
    // No stored pattern stands for the default one. This is the counterpart of the save, which
    // stores nothing when the default is chosen.
    const auto pattern = ui::from_utf8(stored ? std::string_view(*stored) : corvel_core::DEFAULT_NAME_PATTERN);
    // The path is captured by value because `file` is only borrowed for this call, while the
    // dialog may read and save later. The view is held through a QPointer, which turns null once
    // the main window is destroyed; a save asked for after that does nothing.
    auto* dialog = new DroneGroupsDialog(
        view, translate("droneGroups.title", {{"name", ui::from_utf8(file.display_name)}}), path,
        [path] { return corvel_core::read_drone_groups(path); }, pattern,
        [guard = QPointer<main_view::MainView>(&view)](const std::filesystem::path& path, std::string pattern,
                                                       std::set<std::string> ticked) {
            if (guard)
                save_drone_groups_action(
                    *guard, {corvel_core::platform::path_text(path), std::move(ticked), std::move(pattern)});
        });
    load_drone_icons_task(*dialog, view);
    dialog->open();
}

void refresh_drone_catalog_job(const std::filesystem::path& data_dir, const corvel_core::WebEndpoints& endpoints)
{
    // Read as no cache, and never written over, when it is no file.
    const auto cache = os::own_file_path(os::OwnFile::drone_catalog, data_dir);
    // An unusable cache is only logged here; both loads below still run.
    if (auto usable = os::check_own_file(os::OwnFile::drone_catalog, cache); !usable)
        logging::logger(logging::MAIN_WINDOW_TARGET)
            ->warn("Cannot use the cached drone catalog {}: {}", corvel_core::platform::path_text(cache),
                   usable.error());
    corvel_core::load_cached_drone_catalog(data_dir);
    if (const auto loaded = corvel_core::load_drone_catalog(data_dir, endpoints); !loaded)
        logging::logger(logging::MAIN_WINDOW_TARGET)->warn("Drone catalog refresh failed: {}", loaded.error());
}

} // namespace corvel::drone_groups
