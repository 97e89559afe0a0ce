/*
 * Keeps the process-wide sink and filter, from which logger() builds one spdlog logger per target
 * on first request. init_logging opens the file and installs both; a logger requested earlier
 * installs a sink without a file. One mutex guards this state, so code holding it must not call
 * logger().
 */
#include "logging/logging.hpp"

#include "logging/log_filter.hpp"
#include "logging/log_tee.hpp"
#include "logging/record_formatter.hpp"
#include "os/own_files.hpp"
#include "os/platform.hpp"

#include <corvel_core/support/app_version.hpp>
#include <corvel_core/support/platform.hpp>
#include <corvel_core/support/platform_files.hpp>

#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

namespace corvel::logging {
namespace {

// `tee` is null until the first install. Only init_logging sets `initialised`, so an earlier
// logger() call does not count as the one permitted set-up.
struct LoggerSetup {
    std::mutex mutex;
    std::shared_ptr<LogTee> tee;
    LogFilter filter = LogFilter::parse(DEFAULT_FILTER);
    bool initialised = false;
};

LoggerSetup& setup()
{
    static LoggerSetup instance;
    return instance;
}

// The fallback applies only to an unset variable; one that is set but empty is returned as it is.
std::string environment(const char* name, std::string_view fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string(fallback);
}

bool colour_wanted()
{
    const auto style = environment(STYLE_VARIABLE, "");
    if (style == "always")
        return true;
    if (style == "never")
        return false;
    return os::standard_error_is_terminal();
}

// Mode "wb" discards the previous contents. The caller owns the result, which is null on failure;
// LogTee closes it in the end.
std::FILE* open_fresh(const std::filesystem::path& file)
{
    std::error_code error;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), error);
        if (error)
            return nullptr;
    }
    return corvel_core::platform::open_file(file, "wb").release();
}

// Caller holds the setup mutex.
void install(LoggerSetup& state, std::FILE* file)
{
    state.tee = std::make_shared<LogTee>(file);
    state.tee->set_formatter(std::make_unique<RecordFormatter>(colour_wanted()));
    state.filter = LogFilter::parse(environment(FILTER_VARIABLE, DEFAULT_FILTER));
}

} // namespace

void init_logging(const std::filesystem::path& log_file)
{
    std::string refused; // why the log file could not be opened (a pipe or a folder at its name, a full disk)
    {
        auto& state = setup();
        const std::lock_guard lock(state.mutex);
        if (state.initialised) {
            std::fputs("corvel: the logger was set up twice\n", stderr);
            std::abort();
        }
        state.initialised = true;
        // Loggers made earlier still hold the old sink. Dropping them from the registry makes the
        // next logger() call build new ones, but pointers already handed out keep writing to the
        // old sink.
        spdlog::drop_all();
        auto usable = os::check_own_file(os::OwnFile::log, log_file);
        std::FILE* file = usable ? open_fresh(log_file) : nullptr;
        if (!usable)
            refused = std::move(usable.error());
        else if (file == nullptr)
            refused = corvel_core::platform::last_file_error_text();
        install(state, file);
    }
    // Outside the block above because logger() locks the same mutex, which is not recursive.
    if (!refused.empty())
        logger(LOGGING_TARGET)
            ->warn("Cannot write the log file {}: {}; records go to standard error only",
                   corvel_core::platform::path_text(log_file), refused);
}

std::shared_ptr<spdlog::logger> logger(std::string_view target)
{
    auto& state = setup();
    // Held from lookup to registration: two threads could otherwise both create the same target,
    // and register_logger throws on a name already taken.
    const std::lock_guard lock(state.mutex);
    const std::string name(target);
    if (auto existing = spdlog::get(name))
        return existing;
    if (!state.tee)
        install(state, nullptr);
    auto created = std::make_shared<spdlog::logger>(name, state.tee);
    created->set_level(state.filter.level_for(target));
    // Trace is the lowest level, so a flush follows each record that passes the filter.
    created->flush_on(spdlog::level::trace);
    spdlog::register_logger(created);
    return created;
}

void log_banner(const std::filesystem::path& log_file)
{
    // DEFAULT_FILTER lets these records through: "corvel=info" covers this target, whereas its
    // bare "warn" would hide them.
    const auto banner = logger(LOGGING_TARGET);
    banner->info("Corvel {} on {} {}", corvel_core::APP_VERSION, corvel_core::platform::system_name(),
                 corvel_core::platform::processor_name());
    banner->info("Logging to {}", corvel_core::platform::path_text(log_file));
}

} // namespace corvel::logging
