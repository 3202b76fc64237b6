/*
 * Keeps a list of host calls as they arrive and, for a coins reward, plays the host's answer back
 * through the scene's own delayed calls. The carrier object exists only to hold that one call and
 * destroys itself once the callback has run; a request made while no scene is active is recorded
 * but gets no answer.
 */
#include "platform/DevHostActivity.h"

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"

namespace engine {

namespace {

// Carries a delayed answer in the scene's sequence pass, then goes.
class DevHostAnswer : public Behaviour {};

} // namespace

void DevHostActivity::CallMethod(std::string_view name, std::optional<std::string_view> argument) {
    calls_.push_back({std::string(name), argument ? std::optional<std::string>(*argument) : std::nullopt});
    std::string line = "DevHost: " + std::string(name);
    if (argument) line += "(" + std::string(*argument) + ")";
    Log::Info(line);

    if (name != "ADShowAward" || argument != "coins" || !coinsCallback) return;
    Scene* scene = SceneManager::Current().activeScene();
    if (!scene) return;
    GameObject& carrier = scene->CreateObject("DevHostAnswer");
    DevHostAnswer& answer = carrier.AddComponent<DevHostAnswer>();
    // A copy, so replacing coinsCallback during the delay does not change this answer.
    std::function<void()> callback = coinsCallback;
    answer.Invoke(answerDelay, [&carrier, callback] {
        Log::Info("DevHost: CoinsCallBack");
        callback();
        carrier.scene().Destroy(carrier);
    });
}

} // namespace engine
