#include "support/ordered_pool.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

// The shared pool of workers behind every run of items prepared side by side and committed in order.
namespace {

using corvel_core::pool_size_for;
using corvel_core::pool_workers;
using corvel_core::prepare_in_parallel_commit_in_order;
using corvel_core::run_on_every_worker;
using corvel_core::run_on_tree_worker;
using corvel_core::tree_workers;

// Thread ids that prepared an item, over all runs.
struct Preparers {
    std::mutex mutex;
    std::set<std::thread::id> ids;
    void note()
    {
        const std::lock_guard lock(mutex);
        ids.insert(std::this_thread::get_id());
    }
};

// Runs `task` on a worker of the shared pool and waits for it.
void on_a_worker(const std::function<void()>& task)
{
    std::promise<void> ended;
    corvel_core::TaskGroup worker;
    worker.start([&] {
        task();
        ended.set_value();
    });
    ended.get_future().wait();
}

TEST(OrderedPool, RunsAfterRunsReuseTheSameWorkersAndCommitInOrder)
{
    Preparers preparers;
    for (int run = 0; run < 20; ++run) {
        std::vector<int> committed;
        prepare_in_parallel_commit_in_order<int>(
            40, pool_size_for(40),
            [&](std::size_t index) {
                preparers.note();
                return static_cast<int>(index) * 2;
            },
            [&](std::size_t, int value) {
                committed.push_back(value);
                return true;
            });
        ASSERT_EQ(committed.size(), 40u);
        for (std::size_t i = 0; i < committed.size(); ++i)
            ASSERT_EQ(committed[i], static_cast<int>(i) * 2);
    }
    // The workers and the calling thread, however many runs: no run starts threads of its own.
    EXPECT_LE(preparers.ids.size(), pool_workers() + 1);
}

TEST(OrderedPool, AFailedPrepareStopsTheRunAndTheNextRunStillHasItsWorkers)
{
    std::vector<std::size_t> committed;
    EXPECT_THROW(prepare_in_parallel_commit_in_order<int>(
                     30, pool_size_for(30),
                     [](std::size_t index) {
                         if (index == 5)
                             throw std::runtime_error("item 5");
                         return 0;
                     },
                     [&](std::size_t index, int) {
                         committed.push_back(index);
                         return true;
                     }),
                 std::runtime_error);
    EXPECT_EQ(committed, (std::vector<std::size_t>{0, 1, 2, 3, 4}));

    std::size_t count = 0;
    prepare_in_parallel_commit_in_order<int>(
        30, pool_size_for(30), [](std::size_t) { return 1; },
        [&](std::size_t, int value) {
            count += static_cast<std::size_t>(value);
            return true;
        });
    EXPECT_EQ(count, 30u);
}

TEST(OrderedPool, TreeWorkOfTheWorkersRunsOnTheFewTreeWorkersAndTheirErrorsComeBack)
{
    const auto caller = std::this_thread::get_id();
    Preparers workers;
    Preparers tree_threads;
    bool caller_ran_its_own = true;
    for (int run = 0; run < 5; ++run)
        prepare_in_parallel_commit_in_order<int>(
            64, pool_size_for(64),
            [&](std::size_t index) {
                const auto preparer = std::this_thread::get_id();
                int value = 0;
                run_on_tree_worker([&] {
                    // The calling thread prepares what no worker took: it holds one tree at a time anyway.
                    if (preparer == caller)
                        caller_ran_its_own = caller_ran_its_own && std::this_thread::get_id() == caller;
                    else
                        tree_threads.note();
                    value = static_cast<int>(index);
                });
                if (preparer != caller)
                    workers.note();
                return value;
            },
            [](std::size_t index, int value) { return value == static_cast<int>(index); });
    EXPECT_TRUE(caller_ran_its_own);
    EXPECT_LE(tree_threads.ids.size(), tree_workers());
    for (const auto& id : tree_threads.ids)
        EXPECT_FALSE(workers.ids.contains(id) || id == caller) << "tree work ran on the thread that asked for it";

    // From a worker, so that it goes to a tree worker.
    bool ran_after = false;
    on_a_worker([&] {
        EXPECT_THROW(run_on_tree_worker([] { throw std::runtime_error("tree"); }), std::runtime_error);
        run_on_tree_worker([&] { ran_after = true; });
    });
    EXPECT_TRUE(ran_after);
}

TEST(OrderedPool, ATaskOnEveryWorkerRunsOnceOnEachOfThem)
{
    // Both pools are started first: by a worker that asks for tree work.
    on_a_worker([] { run_on_tree_worker([] {}); });
    Preparers workers;
    int calls = 0;
    std::mutex mutex;
    run_on_every_worker([&] {
        workers.note();
        const std::lock_guard lock(mutex);
        ++calls;
    });
    EXPECT_EQ(static_cast<std::size_t>(calls), workers.ids.size());
    EXPECT_EQ(workers.ids.size(), pool_workers() + tree_workers());
    EXPECT_FALSE(workers.ids.contains(std::this_thread::get_id()));
}

} // namespace
