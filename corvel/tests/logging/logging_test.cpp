/*
 * Checks logging from the filter directives down to the bytes written. LogFilter decides which
 * level a target gets, RecordFormatter lays out the record, and LogTee sends it to standard error
 * and, if it has one, a file. These parts are tried as separate objects first; the last test runs
 * them together through init_logging in its own process. The formatted helper gives the bytes that
 * the tee's file is compared with.
 */
#include "corvel/tests/testing/temp_dir.hpp"
#include "logging/fatal_hook.hpp"
#include "logging/log_filter.hpp"
#include "logging/log_tee.hpp"
#include "logging/logging.hpp"
#include "logging/record_formatter.hpp"

#include <corvel_core/support/platform_files.hpp>

#include "corvel-core/tests/testing/fresh_process.hpp"

#include <spdlog/logger.h>

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace corvel::logging {
namespace {

using spdlog::level::level_enum;

// One row of the filter table: the directive text, the target asked about and the level expected
// for it.
struct FilterCase {
    const char* directives;
    const char* target;
    level_enum level;
};

class Filter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(Filter, GivesEachTargetTheLevelOfItsLongestMatchingPath)
{
    EXPECT_EQ(LogFilter::parse(GetParam().directives).level_for(GetParam().target), GetParam().level)
        << GetParam().directives << " / " << GetParam().target;
}

// A path matches whole segments: "corvel" covers "corvel::ui" but not "corvel_core", and
// "corvel::ui" does not cover "corvel::uix". A bare level applies to targets no path matches;
// without one, as in "corvel=debug", they are off. Spaces and letter case do not matter. A
// directive with an unknown level, such as "corvel=loud", is dropped, which leaves "warn" in
// force.
INSTANTIATE_TEST_SUITE_P(
    Directives, Filter,
    ::testing::Values(FilterCase{"warn,corvel=info,corvel_core=info", "corvel::logging", spdlog::level::info},
                      FilterCase{"warn,corvel=info,corvel_core=info", "corvel::ui", spdlog::level::info},
                      FilterCase{"warn,corvel=info,corvel_core=info", "corvel_core", spdlog::level::info},
                      FilterCase{"warn,corvel=info,corvel_core=info", "qt", spdlog::level::warn},
                      FilterCase{"warn,corvel=info", "corvel_core", spdlog::level::warn},
                      FilterCase{"error", "corvel::logging", spdlog::level::err},
                      FilterCase{"info,corvel::ui=off", "corvel::ui", spdlog::level::off},
                      FilterCase{"info,corvel::ui=off", "corvel::uix", spdlog::level::info},
                      FilterCase{"corvel=debug", "other", spdlog::level::off},
                      FilterCase{" WARN , corvel = TRACE ", "corvel::x", spdlog::level::trace},
                      FilterCase{"corvel=loud,warn", "corvel", spdlog::level::warn},
                      FilterCase{"", "corvel", spdlog::level::err}));

std::string formatted(bool colour, level_enum level, const char* target, const char* text)
{
    RecordFormatter formatter(colour);
    spdlog::memory_buf_t out;
    formatter.format(spdlog::details::log_msg(target, level, text), out);
    // The buffer is not zero-terminated, so the string is built from pointer and size.
    return {out.data(), out.size()};
}

TEST(RecordLayout, PadsTheLevelAndIndentsContinuationLines)
{
    // The level is padded to five characters, so INFO and WARN get a second space and targets line
    // up with those after ERROR.
    EXPECT_EQ(formatted(false, spdlog::level::info, "corvel::logging", "Corvel 0.8.1 on linux x86_64"),
              "[INFO  corvel::logging] Corvel 0.8.1 on linux x86_64\n");
    EXPECT_EQ(formatted(false, spdlog::level::warn, "corvel::main_window", "Update check failed: x"),
              "[WARN  corvel::main_window] Update check failed: x\n");
    // Each line after the first is indented by four spaces, which keeps a multi-line record apart
    // from the next one.
    EXPECT_EQ(formatted(false, spdlog::level::err, "corvel::logging", "failed\n#0 main\n#1 start"),
              "[ERROR corvel::logging] failed\n    #0 main\n    #1 start\n");
    EXPECT_EQ(formatted(false, spdlog::level::debug, "t", "m"), "[DEBUG t] m\n");
    const auto coloured = formatted(true, spdlog::level::err, "corvel::ui", "m");
    EXPECT_NE(coloured.find("\x1b["), std::string::npos);
    EXPECT_NE(coloured.find("ERROR"), std::string::npos);
    // The closing bracket is dimmed and the style is reset before the message, so the text itself
    // carries no colour.
    EXPECT_TRUE(coloured.ends_with(" corvel::ui\x1b[2m]\x1b[0m m\n"));
}

TEST(LogTee, WritesTheSameBytesToTheFileColourCodesAndAll)
{
    testing::TempDir dir;
    const auto path = dir.path() / "corvel.log";
    {
        // The release call hands the file over to the tee. The enclosing block ends the tee and
        // the logger before the file is read, so no output is still waiting in a buffer.
        auto tee = std::make_shared<LogTee>(corvel_core::platform::open_file(path, "wb").release());
        tee->set_formatter(std::make_unique<RecordFormatter>(true));
        spdlog::logger logger("corvel::ui", tee);
        logger.error("Copy failed: {}", "disk full");
    }
    const auto text = testing::read_text(path);
    EXPECT_EQ(text, formatted(true, spdlog::level::err, "corvel::ui", "Copy failed: disk full"));

    // A null file is a valid state: writing still succeeds, to standard error alone.
    LogTee stderr_only(nullptr);
    const auto written = stderr_only.write("[INFO  t] to standard error only\n");
    ASSERT_TRUE(written);
    // The count covers the whole record: 32 characters plus the line end.
    EXPECT_EQ(*written, 33u);
}

// Logging is set up once per process: in a fresh one.
TEST(Logging, AnUnopenableLogFileLeavesStandardErrorAndTheBannerLines)
{
    corvel_core::testing::in_fresh_process([&] {
        testing::TempDir dir;
        testing::write_text(dir.path() / "blocked", ""); // a file where the folder should be
        // A parent of this path is a regular file, so the log file cannot be created there.
        const auto log_file = dir.path() / "blocked" / "corvel.log";
        // Must be set before init_logging. It lets the banner's INFO records through and holds
        // back WARN records of other targets.
        qputenv(FILTER_VARIABLE, "error,corvel::logging=info");
        // Without a backtrace the fatal record stays on one line, which the count of four below
        // relies on.
        qputenv(BACKTRACE_VARIABLE, "0");
        ::testing::internal::CaptureStderr();
        init_logging(log_file);
        log_banner(log_file);
        logger("corvel::main_window")->warn("Drone catalog refresh failed: offline");
        log_panic("src/main.cpp:10:5: index out of range");
        const auto lines = testing::lines_of(::testing::internal::GetCapturedStderr());
        qunsetenv(FILTER_VARIABLE);

        EXPECT_FALSE(std::filesystem::exists(log_file));
        // Stops here on a wrong count, because the checks below index the lines.
        ASSERT_EQ(lines.size(), 4u) << "the filter drops the other target's WARN record; the fatal error is one record";
        // Only the start and the end are compared; the system's reason between them varies by
        // platform.
        EXPECT_TRUE(
            lines[0].starts_with("[WARN  corvel::logging] Cannot write the log file " + log_file.string() + ": "))
            << lines[0];
        EXPECT_TRUE(lines[0].ends_with("; records go to standard error only")) << lines[0];
        EXPECT_TRUE(lines[1].starts_with("[INFO  corvel::logging] Corvel 0.8.1 on "));
        EXPECT_EQ(lines[2], "[INFO  corvel::logging] Logging to " + log_file.string());
        EXPECT_EQ(lines[3], "[ERROR corvel::logging] src/main.cpp:10:5: index out of range");
    });
}

} // namespace
} // namespace corvel::logging
