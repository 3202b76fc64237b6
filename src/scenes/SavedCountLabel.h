#pragma once
// A label that shows a saved count as it is on disk, through an optional text with "{0}" for the
// number: the coin balance on the menu's screens, the lives owned in the store. It reads the
// store only while it is shown and writes the label only when the number changed, so a purchase
// (or a reward paid a moment later) shows in the frame after it was stored.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Behaviour.h"

namespace engine {
class UiText;
}

namespace scenes {

class SavedCountLabel : public engine::Behaviour {
public:
    /// The saved integer shown (scene data), read with default 0.
    std::string key;
    /// The label written (scene data).
    engine::UiText* label = nullptr;
    /// The text around the number, "{0}" standing for it; empty shows the number alone.
    std::string format;

    /// Writes the label from the store now.
    void Refresh();

    void Start() override;
    void Update() override;
    void CheckSceneData(engine::SceneDataCheck& out) const override;

private:
    std::optional<std::int32_t> shown_;
};

} // namespace scenes
