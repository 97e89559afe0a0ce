#pragma once

#include <corvel_core/support/result.hpp>

#include <filesystem>

namespace corvel_core::platform {

// Starts the downloaded installer as a process of its own and returns without waiting for it.
// Error: "Failed to start installer: {}" with the system's text.
Result<void> start_installer(const std::filesystem::path& installer);

} // namespace corvel_core::platform
