#pragma once

#include "corvel-core/tests/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace corvel_core::testing {

// Writes the failures of the running test to standard error, which is what a death test shows of its process.
inline void print_failures_to_stderr()
{
    const auto& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = 0; i < result.total_part_count(); ++i) {
        const auto& part = result.GetTestPartResult(i);
        if (part.failed())
            std::fprintf(stderr, "%s:%d: %s\n", part.file_name() != nullptr ? part.file_name() : "?",
                         part.line_number(), part.message());
    }
}

// Runs `checks` in a fresh process of this test program (by GoogleTest's death-test machinery), for the tests that
// change what the whole process shares and other tests read, such as the current drone catalog. The checks'
// failures fail the test and are shown in its output. The child ends without unwinding, so it removes the
// temporary folders that its run of the test made itself.
template <class Checks> void in_fresh_process(Checks&& checks)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a new process rather than a fork: threads and Qt are safe
    EXPECT_EXIT(
        {
            std::forward<Checks>(checks)();
            print_failures_to_stderr();
            remove_live_temp_dirs();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace corvel_core::testing
