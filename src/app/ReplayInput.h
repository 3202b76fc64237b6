#pragma once
// The input of a recorded session, frame by frame: each listed frame's pointer, touches, keys
// and screen size replace the state's, and unlisted frames keep the one before, as they were
// recorded. What the UI marks on the state (pointerTakenByUi) is the UI's own again.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Input.h"
#include "replay/Recording.h"

namespace app {

class ReplayInput : public engine::InputSource {
public:
    explicit ReplayInput(std::vector<replay::InputFrame> frames) : frames_(std::move(frames)) {}
    void Poll(engine::InputState& state, std::int64_t frame) override;
    /// Puts a recorded frame's input into `state`.
    static void Apply(const replay::InputFrame& f, engine::InputState& state);

private:
    std::vector<replay::InputFrame> frames_;
    std::size_t next_ = 0;
};

} // namespace app
