#pragma once
// The revive offer's line about lives: how many the player has and what a revive takes. It
// follows the HUD's lives label (which the run controller keeps current) and writes its text
// only when that count changes.

#include <string>

#include "platform/Behaviour.h"

namespace engine {
class UiText;
}

namespace scenes {

class ReviveLivesText : public engine::Behaviour {
public:
    /// The label showing the lives count (read only).
    const engine::UiText* lives = nullptr;
    /// The offer's label, written as `pattern` with the count put in, a line break and `cost`.
    engine::UiText* shown = nullptr;
    /// The lives line, with "{0}" for the count.
    std::string pattern;
    /// The second line.
    std::string cost;

    void Start() override { Refresh(); }
    void Update() override { Refresh(); }

private:
    void Refresh();
    std::string last_;
    bool written_ = false;
};

} // namespace scenes
