#include "tasks/background_job.hpp"

#include "tasks/freed_memory.hpp"

#include "logging/logging.hpp"

#include <atomic>

namespace corvel::tasks {
namespace detail {
namespace {

std::atomic<int> jobs_in_flight{0};

} // namespace

void job_started()
{
    jobs_in_flight.fetch_add(1);
}

void job_handed_back()
{
    jobs_in_flight.fetch_sub(1);
}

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

int jobs_not_handed_back()
{
    return detail::jobs_in_flight.load();
}

void stop_and_wait_for_write_jobs()
{
    corvel_core::stop_lock_waits();
    wait_for_write_jobs();
}

} // namespace corvel::tasks
