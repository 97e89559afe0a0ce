// The main() of every test program. A program holds the tests of many files; `--test-file=<name>_test` runs those
// of one file only (each file is its own CTest entry), within whatever --gtest_filter or GTEST_FILTER also asks.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr std::string_view TEST_FILE_FLAG = "--test-file=";

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// GoogleTest's own pattern rule: '*' stands for any run of characters, '?' for any one.
bool matches_pattern(std::string_view name, std::string_view pattern)
{
    std::size_t n = 0, p = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        }
        else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        }
        else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        }
        else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool matches_any(std::string_view name, std::string_view patterns)
{
    for (const auto pattern : split(patterns, ':'))
        if (!pattern.empty() && matches_pattern(name, pattern))
            return true;
    return false;
}

// A GoogleTest filter: positive patterns (all when none), then after a '-' the negative ones.
bool passes_filter(std::string_view name, std::string_view filter)
{
    const auto dash = filter.find('-');
    const auto positive = filter.substr(0, dash);
    const auto negative = dash == std::string_view::npos ? std::string_view() : filter.substr(dash + 1);
    return (positive.empty() || matches_any(name, positive)) && !matches_any(name, negative);
}

std::string_view file_stem(std::string_view path)
{
    const auto slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    return path.substr(0, path.rfind('.'));
}

// Narrows the filter to the tests written in `file`; false when the program holds none from there, so that a file
// whose tests went missing fails rather than passes with nothing run.
bool run_only_file(std::string_view file)
{
    const std::string filter = GTEST_FLAG_GET(filter);
    std::string chosen;
    bool found = false;
    const auto& unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const auto& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const auto& test = *suite.GetTestInfo(t);
            if (file_stem(test.file()) != file)
                continue;
            found = true;
            const std::string name = std::string(suite.name()) + "." + test.name();
            if (passes_filter(name, filter))
                chosen += (chosen.empty() ? "" : ":") + name;
        }
    }
    // An empty positive list would mean every test.
    GTEST_FLAG_SET(filter, chosen.empty() ? std::string("-*") : chosen);
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!argument.starts_with(TEST_FILE_FLAG))
            continue;
        const auto file = argument.substr(TEST_FILE_FLAG.size());
        if (!run_only_file(file)) {
            std::fprintf(stderr, "No tests of %.*s in this program\n", static_cast<int>(file.size()), file.data());
            return 1;
        }
    }
    const int result = RUN_ALL_TESTS();
#ifdef _WIN32
    // Under Wine a test program now and then does not end after its last case, in the teardown of what its tests
    // left behind, the DLLs' own included (cause not found): the outcome is known and printed by then, so it ends
    // without any teardown.
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(result));
#endif
    return result;
}
