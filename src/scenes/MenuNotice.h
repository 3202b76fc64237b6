#pragma once
// A short message on the menu's canvas beside the control that was pressed: a refused purchase,
// a page that needs the phone's host app, an advert not ready yet. It sits on a small panel with
// one label, moves next to the control it speaks of (left of it, or above, right or below it
// where there is no room),
// and hides itself after a few seconds of real time (the menu may run with the game clock
// stopped), or when it is pressed.

#include <cstdint>
#include <string>

#include "platform/Behaviour.h"

namespace engine {
class UiText;
}

namespace scenes {

class MenuNotice : public engine::Behaviour {
public:
    /// Seconds a message stays up.
    static constexpr float kShownSeconds = 2.5f;

    /// The label that carries the message (scene data).
    engine::UiText* text = nullptr;

    /// Gap between the panel and the control it speaks of, reference pixels.
    static constexpr float kGap = 12.0f;

    /// Shows `message` next to `control` (an object with a UiRect), for kShownSeconds from now.
    void SayNear(std::string message, const engine::GameObject& control);
    /// Hides the panel at once.
    void Dismiss();
    /// The panel is up.
    bool shown() const;
    /// The message last said.
    const std::string& message() const;

    void Update() override;
    void CheckSceneData(engine::SceneDataCheck& out) const override;

private:
    float left_ = 0.0f;
    // Said this frame; and the last frame it ran, to tell a panel just shown by someone else
    // (the menu shows the store's refusal panel itself), which then gets a full stay too.
    bool said_ = false;
    std::int64_t lastFrame_ = -2;
};

} // namespace scenes
