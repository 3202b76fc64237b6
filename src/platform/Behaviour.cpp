#include "platform/Behaviour.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace engine {

Behaviour::~Behaviour() {
    if (inScene_) gameObject().scene().UnregisterBehaviour(*this);
}

void Behaviour::StartCoroutine(Task task) {
    if (task.done()) return; // the whole body ran in its first step
    tasks_.push_back(std::move(task));
}

void Behaviour::StopAllCoroutines() {
    if (ticking_) {
        // A sequence stops its own behaviour's sequences: finish the pass first.
        stopRequested_ = true;
        return;
    }
    tasks_.clear();
}

void Behaviour::Invoke(float seconds, std::function<void()> fn) {
    delayed_.push_back({Time::time() + static_cast<double>(seconds), Time::frameCount(), std::move(fn)});
}

void Behaviour::OnActivationChanged() {
    // Sequences end with their object: deactivating it stops them.
    if (!gameObject().activeInHierarchy()) StopAllCoroutines();
}

void Behaviour::TickSequences(double now, std::int64_t frame) {
    ticking_ = true;
    // New sequences started during this pass wait for the next frame's pass (their first step
    // has already run), so iterate over the ones present at the start.
    std::size_t count = tasks_.size();
    for (std::size_t i = 0; i < count && !stopRequested_; ++i) tasks_[i].Tick(now, frame);
    ticking_ = false;
    if (stopRequested_) {
        stopRequested_ = false;
        tasks_.clear();
    } else {
        std::erase_if(tasks_, [](const Task& t) { return t.done(); });
    }

    for (std::size_t i = 0; i < delayed_.size();) {
        Delayed& d = delayed_[i];
        if (frame > d.frame && now + Time::kEpsilon >= d.at) {
            std::function<void()> fn = std::move(d.fn);
            delayed_.erase(delayed_.begin() + static_cast<std::ptrdiff_t>(i));
            fn(); // may add delayed calls; they go to the back
        } else {
            ++i;
        }
    }
}

} // namespace engine
