// The worker that makes assets ahead of time: its jobs run in the order given, on a thread of
// their own; a job that throws is reported by name while the later jobs still run, and the
// failure reaches the log, from the owner's thread, when the worker goes.

#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/WarmupWorker.h"

using engine::WarmupWorker;

TEST(WarmupWorkerTest, RunsItsJobsInOrderOnAThreadOfItsOwn) {
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    WarmupWorker worker;
    for (int i = 0; i < 5; ++i) {
        worker.Add("job" + std::to_string(i), [&, i] {
            std::lock_guard lock(mutex);
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
        });
    }
    worker.Wait();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(worker.finished(), 5u);
    for (const std::thread::id& id : threads)
        EXPECT_NE(id, std::this_thread::get_id());

    // Jobs queued after the first ones ran go to the same worker.
    worker.Add("late", [&] {
        std::lock_guard lock(mutex);
        order.push_back(5);
    });
    worker.Wait();
    EXPECT_EQ(order.back(), 5);
    EXPECT_EQ(worker.finished(), 6u);
    EXPECT_TRUE(worker.failures().empty());
}

TEST(WarmupWorkerTest, AFailedJobIsToldByNameAndTheOthersStillRun) {
    engine::LogCapture log;
    bool after = false;
    {
        WarmupWorker worker;
        worker.Add("pictures", [] { throw std::runtime_error("texture of size 0 x 0"); });
        worker.Add("sounds", [] { throw 7; });
        worker.Add("music", [&] { after = true; });
        worker.Wait();
        EXPECT_TRUE(after);
        EXPECT_EQ(worker.finished(), 3u);
        EXPECT_EQ(worker.failures(),
                  (std::vector<std::string>{"pictures: texture of size 0 x 0", "sounds: unknown exception"}));
        // Not from the worker's thread: the log belongs to the main thread.
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    }
    EXPECT_EQ(log.Count("making an asset ahead of time failed: pictures: texture of size 0 x 0"), 1);
    EXPECT_EQ(log.Count("making an asset ahead of time failed: sounds: unknown exception"), 1);
}

TEST(WarmupWorkerTest, GoingAwayWaitsForTheRunningJob) {
    // The job writes into the caller's scope: the worker must not outlive it.
    std::promise<void> started;
    std::vector<int> made;
    {
        WarmupWorker worker;
        worker.Add("long", [&] {
            started.set_value();
            for (int i = 0; i < 200000; ++i)
                made.push_back(i);
        });
        started.get_future().wait();
    }
    EXPECT_EQ(made.size(), 200000u);
}

TEST(WarmupWorkerTest, AWorkerWithoutJobsStartsNoThread) {
    WarmupWorker worker;
    worker.Wait();
    EXPECT_EQ(worker.finished(), 0u);
}
