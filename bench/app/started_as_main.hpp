#pragma once

// The program started in a bench's child process as `main` starts it, for the benches that time or weigh a fresh
// process of it.

#include "app_shell.hpp"
#include "logging/logging.hpp"

#include <corvel_core/support/platform_memory.hpp>

#include <QApplication>

#include <filesystem>
#include <functional>
#include <string>

namespace corvel_bench {

// Starts as `main` does (its allocator setting, its log file, its Qt application, its shell) on the data folder
// given, whose settings.json names the settings root, with every web host a closed loopback port; calls
// `with_shell` once the shell is built and runs the event loop.
inline int run_as_main(int argc, char** argv, const std::filesystem::path& data_dir,
                       const std::function<void(corvel::AppShell&)>& with_shell)
{
    constexpr const char* closed_port = "http://127.0.0.1:9";
    corvel_core::platform::set_up_heaps();
    const auto log_file = data_dir / "corvel.log";
    corvel::logging::init_logging(log_file);
    corvel::logging::log_banner(log_file);
    QApplication application(argc, argv);
    corvel_core::WebEndpoints endpoints;
    endpoints.esi_base_url = std::string(closed_port) + "/latest";
    endpoints.image_service_url = endpoints.code_host_api_url = endpoints.code_host_url =
        endpoints.raw_file_service_url = closed_port;
    corvel::AppShell shell(data_dir, endpoints);
    with_shell(shell);
    return QApplication::exec();
}

} // namespace corvel_bench
