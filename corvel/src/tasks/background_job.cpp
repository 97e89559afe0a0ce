#include "tasks/background_job.hpp"

#include "tasks/freed_memory.hpp"

namespace corvel::tasks {
namespace detail {

RunningJob::RunningJob()
{
    MemoryHandBack::instance().job_started();
}

RunningJob::~RunningJob()
{
    MemoryHandBack::instance().job_ended();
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
