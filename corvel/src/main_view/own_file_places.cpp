/*
 * Builds the paths of the settings and aliases files from the store's data folder and converts
 * them to Qt text for display.
 */
#include "main_view/own_file_places.hpp"

#include "os/path_text.hpp"
#include "store/store.hpp"

#include <corvel_core/settings/aliases.hpp>
#include <corvel_core/settings/paths.hpp>

namespace corvel::main_view {

QString settings_file_place(const store::Store& store)
{
    return os::qt_text(corvel_core::settings_json_path(store.paths().data_dir));
}

QString aliases_file_place(const store::Store& store)
{
    return os::qt_text(corvel_core::aliases_path(store.paths().data_dir));
}

} // namespace corvel::main_view
