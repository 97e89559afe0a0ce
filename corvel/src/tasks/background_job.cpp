#include "tasks/background_job.hpp"

#include "tasks/freed_memory.hpp"

#include "logging/logging.hpp"

#include <QThread>

#include <algorithm>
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

QThreadPool& job_pool()
{
    // Never destroyed, as the write worker: a scan or fetch may still run while the process ends.
    static auto* pool = [] {
        auto* jobs = new QThreadPool;
        // Two at least: the jobs mostly wait on files and the network, and on one core a slow fetch would otherwise
        // hold back the scan.
        jobs->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        jobs->setStackSize(WORKER_STACK_SIZE);
        jobs->setObjectName(QStringLiteral("job-pool"));
        return jobs;
    }();
    return *pool;
}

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
