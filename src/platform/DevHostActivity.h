#pragma once
// A development stand-in for the Android host activity (`--dev-host`): it logs every call and
// answers a granted coins reward the way the real host does, by calling the game back a moment
// later. The answer is a delayed call in game time on a small object of the scene that was
// active when the reward was asked for; leaving that scene first drops the answer.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HostActivity.h"

namespace engine {

class DevHostActivity : public HostActivity {
public:
    /// Logs "DevHost: NAME" or "DevHost: NAME(ARG)"; "ADShowAward" with "coins" schedules the
    /// coins callback `answerDelay` game seconds later.
    void CallMethod(std::string_view name, std::optional<std::string_view> argument) override;

    /// What the host calls back after a granted coins reward (the shop's CoinsCallBack).
    std::function<void()> coinsCallback;
    /// Game seconds between the reward request and the callback.
    float answerDelay = 1.0f;

    /// One call as it arrived.
    struct Call {
        std::string name;
        std::optional<std::string> argument;
    };
    /// Every call so far, in order.
    const std::vector<Call>& calls() const { return calls_; }

private:
    std::vector<Call> calls_;
};

} // namespace engine
