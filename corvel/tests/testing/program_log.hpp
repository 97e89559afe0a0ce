#pragma once

#include "corvel/tests/testing/temp_dir.hpp"
#include "logging/logging.hpp"

#include <QByteArray>
#include <QtGlobal>

#include <filesystem>

namespace corvel::testing {

// The log file of the whole test program, with the default filter and no colours: logging is set up once per
// process, so every test that reads records shares this one (set up on first use) and looks only at the records
// written since it started. Tests of the set-up itself run in a fresh process.
inline const std::filesystem::path& program_log_file()
{
    static const TempDir folder;
    static const auto file = [] {
        qunsetenv(logging::FILTER_VARIABLE);
        qputenv(logging::STYLE_VARIABLE, "never");
        auto path = folder.path() / "corvel.log";
        logging::init_logging(path);
        return path;
    }();
    return file;
}

} // namespace corvel::testing
