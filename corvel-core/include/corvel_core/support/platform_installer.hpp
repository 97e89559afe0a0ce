#pragma once

#include <corvel_core/support/result.hpp>

#include <filesystem>

namespace corvel_core::platform {

// Starts the downloaded installer as a process of its own and returns without waiting for it. On Windows with the
// switches of Corvel's installer: silent (/S), waiting for this process to end before it replaces any file
// (/WAITPID=<this process id>), and starting the new Corvel once installed (/RESTART).
// Error: "Failed to start installer: {}" with the system's text.
Result<void> start_installer(const std::filesystem::path& installer);

// Whether the installer that start_installer starts also starts the new Corvel (on Windows), so that the program
// must not start itself again.
bool installer_starts_program();

} // namespace corvel_core::platform
