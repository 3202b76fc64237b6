#include "platform/SceneManager.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"

namespace engine {

namespace {
SceneManager* g_current = nullptr;
} // namespace

SceneManager::SceneManager() {
    g_current = this;
}

SceneManager::~SceneManager() {
    UnloadAll();
    if (g_current == this) g_current = nullptr;
}

SceneManager& SceneManager::Current() {
    // A program without a manager is a programming error: fail loudly, not with a null deref.
    if (!g_current) {
        Log::Error("SceneManager::Current: no scene manager exists; create one before loading scenes");
        std::abort();
    }
    return *g_current;
}

void SceneManager::Register(int index, std::string name, StepsFactory makeSteps) {
    std::erase_if(entries_, [&](const Entry& e) { return e.index == index; });
    entries_.push_back({index, std::move(name), std::move(makeSteps)});
}

void SceneManager::Register(int index, std::string name, std::vector<BuildStep> steps) {
    Register(index, std::move(name), StepsFactory([steps = std::move(steps)] { return steps; }));
}

int SceneManager::IndexOf(std::string_view name) const {
    for (const Entry& e : entries_) {
        if (e.name == name) return e.index;
    }
    return -1;
}

const SceneManager::Entry* SceneManager::Find(int index) const {
    for (const Entry& e : entries_) {
        if (e.index == index) return &e;
    }
    return nullptr;
}

bool SceneManager::LoadScene(int index) {
    if (!Find(index)) {
        Log::Error("LoadScene: no scene with index " + std::to_string(index));
        return false;
    }
    requested_ = index;
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    int index = IndexOf(name);
    if (index < 0) {
        Log::Error("LoadSceneAsync: no scene named \"" + std::string(name) + "\"");
        return nullptr;
    }
    if (stagedOp_) return stagedOp_; // one asynchronous load at a time: the running one
    const Entry* entry = Find(index);
    staged_ = std::make_unique<Scene>(entry->name, entry->index);
    stagedSteps_ = entry->makeSteps();
    stagedStep_ = 0;
    stagedOp_ = std::make_shared<AsyncOperation>();
    return stagedOp_;
}

bool SceneManager::ApplyPending() {
    if (requested_ >= 0) {
        // A synchronous load wins over an asynchronous one still being built.
        int index = requested_;
        requested_ = -1;
        if (stagedOp_) {
            staged_.reset();
            stagedOp_.reset();
            stagedSteps_.clear();
        }
        LoadNow(index);
        return true;
    }
    if (!stagedOp_) return false;
    for (std::size_t n = 0; n < stepsPerFrame_ && stagedStep_ < stagedSteps_.size(); ++n)
        stagedSteps_[stagedStep_++](*staged_);
    std::size_t total = std::max<std::size_t>(1, stagedSteps_.size());
    stagedOp_->progress = static_cast<float>(stagedStep_) / static_cast<float>(total);
    if (stagedStep_ < stagedSteps_.size()) return false;
    std::shared_ptr<AsyncOperation> op = std::move(stagedOp_);
    stagedSteps_.clear();
    Switch(std::move(staged_));
    op->progress = 1.0f;
    op->isDone = true;
    return true;
}

void SceneManager::LoadNow(int index) {
    const Entry* entry = Find(index);
    if (!entry) {
        Log::Error("LoadScene: no scene with index " + std::to_string(index));
        return;
    }
    // The old scene goes first, so the new one's creation entries see only their own scene.
    active_.reset();
    auto next = std::make_unique<Scene>(entry->name, entry->index);
    for (const BuildStep& step : entry->makeSteps())
        step(*next);
    Switch(std::move(next));
}

void SceneManager::Switch(std::unique_ptr<Scene> next) {
    active_.reset();
    active_ = std::move(next);
    ++activations_;
    // A scene load is a moment when a short wait does not show: retry changes not saved yet and
    // take in what another process saved, before the new scene's objects read the saved data.
    SettingsStore::Current().Refresh();
    active_->Activate();
}

void SceneManager::UnloadAll() {
    staged_.reset();
    stagedOp_.reset();
    stagedSteps_.clear();
    active_.reset();
}

} // namespace engine
