#include "scenes/WatchButton.h"

#include <string>

#include "content/GameStrings.h"
#include "flow/GameControll.h"
#include "scenes/UiKit.h"

namespace scenes {

namespace {
// Calmer than the two buttons above it: watching is an aside, playing on is the point.
constexpr glm::vec4 kWatchColor{0.2f, 0.35f, 0.6f, 1.0f};
} // namespace

void AddWatchButton(engine::Scene& s, engine::Transform* gameOverPanel, GameControll& control) {
    GameControll* c = &control;
    Button(
        s, "WatchButton", gameOverPanel, At({0.5f, 0.5f}, {0, -460}, {400, 140}), "Watch",
        [c] { c->Watch(); }, std::string(content::GameStrings::Get(content::Text::Watch)), kWatchColor);
}

} // namespace scenes
