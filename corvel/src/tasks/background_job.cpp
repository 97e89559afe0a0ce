#include "tasks/background_job.hpp"

#include "tasks/freed_memory.hpp"

#include "logging/logging.hpp"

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

void log_left_at_quit(const std::string& what)
{
    logging::logger("corvel::tasks")->warn("Left unwritten as Corvel quit: {}", what);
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

void stop_and_wait_for_write_jobs()
{
    corvel_core::stop_lock_waits();
    wait_for_write_jobs();
}

} // namespace corvel::tasks
