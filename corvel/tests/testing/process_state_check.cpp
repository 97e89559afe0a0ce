// Linked into every test program of the app (not through the helpers' library, whose unused files the linker
// leaves out): the end of every test checks that it put back what it changed for the whole process, no exit left
// queued and the state of AppState as before the first test. What was left is named as the test's failure and put
// back, so that the next test starts as any other would, in whatever order they run.
#include "corvel/tests/testing/app_state.hpp"
#include "corvel/tests/testing/exit_requests.hpp"
#include "corvel/tests/testing/qt_application.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace corvel::testing {
namespace {

class ProcessStateCheck final : public ::testing::EmptyTestEventListener {
public:
    // The state to come back to is the one before any test ran: the application is made for it here.
    void OnTestProgramStart(const ::testing::UnitTest&) override
    {
        (void)qt_application();
        baseline_ = AppState::now();
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (take_exit_request())
            ADD_FAILURE() << "the test left an exit of the application queued or delivered";
        if (!baseline_)
            return;
        for (const auto& changed : baseline_->put_back())
            ADD_FAILURE() << "the test left " << changed << " changed";
    }

private:
    std::optional<AppState> baseline_;
};

// Appended last, after GoogleTest's own printer: GoogleTest tells the listeners of a test's end in reverse order,
// so the failures added here are reported as the test's own.
const bool appended = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateCheck);
    return true;
}();

} // namespace
} // namespace corvel::testing
