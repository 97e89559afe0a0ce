#pragma once

#include "corvel/tests/testing/eventually.hpp"
#include "tasks/background_job.hpp"

namespace corvel::testing {

// Waits until every background job ended and its result was handled (or dropped) on the UI thread. The bound is a
// safety net only: a job of the tests ends in well under a second.
inline void wait_for_jobs_handed_back()
{
    ASSERT_EVENTUALLY_WITHIN(tasks::jobs_not_handed_back() == 0, 60000);
}

} // namespace corvel::testing
