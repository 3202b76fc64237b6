/*
 * Runs queued jobs one at a time on a single thread that the first Add starts. mutex_ guards the
 * queue, the flags and the results, and changed_ serves both sides: it wakes the worker for a new
 * job or for stopping, and Wait when a job has ended.
 */
#include "platform/WarmupWorker.h"

#include <exception>
#include <system_error>
#include <utility>

#include "platform/Log.h"

namespace engine {

WarmupWorker::~WarmupWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    // Joined with the mutex released, since Loop needs it to see stopping_; after the join
    // failures_ can be read without the lock.
    if (thread_.joinable()) thread_.join();
    // The log is the main thread's: failures are told here, not from the worker.
    for (const std::string& line : failures_)
        Log::Error("making an asset ahead of time failed: " + line);
}

void WarmupWorker::Add(std::string name, Job job) {
    {
        std::lock_guard lock(mutex_);
        queue_.emplace_back(std::move(name), std::move(job));
        if (!thread_.joinable()) {
            try {
                // The new thread blocks at the top of Loop until this lock is released.
                thread_ = std::thread([this] { Loop(); });
            } catch (const std::system_error& e) {
                // No thread to spare: the assets are made where they are first needed.
                for (const auto& dropped : queue_)
                    failures_.push_back(dropped.first + ": no worker thread (" + e.what() + ")");
                queue_.clear();
            }
        }
    }
    changed_.notify_all();
}

void WarmupWorker::Wait() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough, because the job being run has already been taken out of it.
    changed_.wait(lock, [this] { return queue_.empty() && !running_; });
}

std::size_t WarmupWorker::finished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

std::vector<std::string> WarmupWorker::failures() const {
    std::lock_guard lock(mutex_);
    return failures_;
}

void WarmupWorker::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        std::pair<std::string, Job> job = std::move(queue_.front());
        queue_.pop_front();
        running_ = true;
        // Released while the job runs, so Add, finished and failures do not block behind a long
        // job.
        lock.unlock();
        std::string failure;
        try {
            job.second();
        } catch (const std::exception& e) {
            failure = job.first + ": " + e.what();
        } catch (...) {
            failure = job.first + ": unknown exception";
        }
        lock.lock();
        running_ = false;
        // Failed jobs count as finished too.
        ++finished_;
        if (!failure.empty()) failures_.push_back(std::move(failure));
        changed_.notify_all();
    }
}

} // namespace engine
