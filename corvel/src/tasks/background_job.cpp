#include "tasks/background_job.hpp"

#include <corvel_core/support/platform_memory.hpp>

#include <atomic>

namespace corvel::tasks {
namespace detail {
namespace {

std::atomic<int> running_jobs{0};

} // namespace

RunningJob::RunningJob()
{
    ++running_jobs;
}

RunningJob::~RunningJob()
{
    if (--running_jobs == 0)
        corvel_core::platform::give_back_freed_memory();
}

} // namespace detail

QThreadPool& write_worker()
{
    // Never destroyed: its thread may still be finishing a write while the process ends.
    static auto* pool = [] {
        auto* worker = new QThreadPool;
        worker->setMaxThreadCount(1);
        worker->setStackSize(WORKER_STACK_SIZE);
        worker->setObjectName(QStringLiteral("write-worker"));
        return worker;
    }();
    return *pool;
}

void wait_for_write_jobs()
{
    write_worker().waitForDone();
}

} // namespace corvel::tasks
