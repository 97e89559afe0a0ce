/*
 * Runs two catalog loads in sequence on the calling thread and turns an error from the second into
 * a log line, so callers get no result to check.
 */
#include "drone_groups/drone_catalog_job.hpp"

#include "logging/logging.hpp"

#include <corvel_core/sections/drone_catalog_refresh.hpp>

namespace corvel::main_window {

void refresh_drone_catalog_job(const std::filesystem::path& data_dir, const corvel_core::WebEndpoints& endpoints)
{
    corvel_core::load_cached_drone_catalog(data_dir);
    if (const auto loaded = corvel_core::load_drone_catalog(data_dir, endpoints); !loaded)
        logging::logger(logging::MAIN_WINDOW_TARGET)->warn("Drone catalog refresh failed: {}", loaded.error());
}

} // namespace corvel::main_window
