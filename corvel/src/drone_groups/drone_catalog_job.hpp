#pragma once

#include <corvel_core/web/endpoints.hpp>

#include <filesystem>

namespace corvel::main_window {

// The drone catalog refresh of start-up, run once on a worker thread: the cached catalog in `data_dir` first,
// then the published one from the web (cached when newer). A failure is only the WARN line
// "Drone catalog refresh failed: {}" under corvel::main_window.
void refresh_drone_catalog_job(const std::filesystem::path& data_dir, const corvel_core::WebEndpoints& endpoints);

} // namespace corvel::main_window
