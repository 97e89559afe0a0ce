#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel_core::testing {

// What a Python script printed (standard output and error together) and its exit status.
struct ScriptRun {
    int status = -1;
    std::string output;
};

// Runs the Python 3 script `source`, written into `folder`, with the arguments: a check made with Python's own
// libraries, independent of ours. On Windows the interpreter is $CORVEL_PYTHON (under Wine the host's, named by its
// Unix path); absent when there is none.
std::optional<ScriptRun> run_python(const std::filesystem::path& folder, std::string_view source,
                                    const std::vector<std::string>& arguments);

// `path` as that Python names it: under Wine the host's Unix path, elsewhere the path's UTF-8 text.
std::string python_path(const std::filesystem::path& path);

} // namespace corvel_core::testing

// Runs the script into `run` (a std::optional<ScriptRun>), or skips the test where no Python can be started.
#define RUN_PYTHON_OR_SKIP(run, ...)                                                                                   \
    const auto run = corvel_core::testing::run_python(__VA_ARGS__);                                                    \
    if (!run)                                                                                                          \
    GTEST_SKIP() << "no Python to check with: set CORVEL_PYTHON to a Python 3 interpreter"
