#pragma once
// A worker thread that makes process-wide generated assets (pictures, sounds, meshes kept in
// function-local statics) ahead of the frame that first needs them, so that the frame which
// builds a scene finds them made. A job must only call code whose caches are safe to fill from
// two threads at once (a function-local static's initialisation is: the second caller waits for
// the first) and must touch no other shared state; it produces the same objects as when the
// main thread makes them, so nothing the game computes depends on whether, or how far, the
// worker got.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class WarmupWorker {
public:
    using Job = std::function<void()>;

    WarmupWorker() = default;
    /// Lets the running job end, drops the jobs not started, and logs each job that failed.
    ~WarmupWorker();
    WarmupWorker(const WarmupWorker&) = delete;
    WarmupWorker& operator=(const WarmupWorker&) = delete;

    /// Queues `job`, named `name` for the log, behind those already queued; the worker starts
    /// with the first call.
    void Add(std::string name, Job job);
    /// Waits until every job queued so far has ended (tests, and a caller that needs them all).
    void Wait();
    /// Jobs that ended so far.
    std::size_t finished() const;
    /// The failures so far, one line each ("name: what"); a failed job's asset is made again,
    /// and fails again with the same error, when the game first asks for it.
    std::vector<std::string> failures() const;

private:
    void Loop();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<std::string, Job>> queue_;
    std::vector<std::string> failures_;
    std::size_t finished_ = 0;
    bool running_ = false; // a job is being run
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace engine
