#pragma once

#include <spdlog/logger.h>

#include <filesystem>
#include <memory>
#include <string_view>

namespace corvel::logging {

// Environment variables read once at start.
inline constexpr const char* FILTER_VARIABLE = "CORVEL_LOG";          // directives, see LogFilter
inline constexpr const char* STYLE_VARIABLE = "CORVEL_LOG_STYLE";     // "always", "never", else automatic
inline constexpr const char* BACKTRACE_VARIABLE = "CORVEL_BACKTRACE"; // "1" or "full": fatal errors carry a trace
inline constexpr std::string_view DEFAULT_FILTER = "warn,corvel=info,corvel_core=info";

// The program's log targets.
inline constexpr std::string_view LOGGING_TARGET = "corvel::logging";
inline constexpr std::string_view UI_TARGET = "corvel::ui";
inline constexpr std::string_view MAIN_WINDOW_TARGET = "corvel::main_window";
inline constexpr std::string_view STORE_TARGET = "corvel::store";

// Sets up the process logger once: a fresh `log_file` (its folder created; when it cannot be opened, standard error
// only, silently), the filter and colour style from the environment. A second call is a programming error.
void init_logging(const std::filesystem::path& log_file);

// The logger of one target, filtered as the environment asked. Before init_logging it logs to standard error only.
std::shared_ptr<spdlog::logger> logger(std::string_view target);

// Writes the two INFO banner records under corvel::logging: the version and platform, then the log file's path.
void log_banner(const std::filesystem::path& log_file);

} // namespace corvel::logging
