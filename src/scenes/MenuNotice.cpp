#include "scenes/MenuNotice.h"

#include <algorithm>
#include <utility>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/SceneDataCheck.h"
#include "platform/Time.h"
#include "platform/UiRect.h"
#include "platform/UiSystem.h"
#include "platform/UiText.h"

namespace scenes {

namespace {
const std::string kNothing;
} // namespace

void MenuNotice::SayNear(std::string message, const engine::GameObject& control) {
    if (text) text->text = std::move(message);
    auto* rect = gameObject().GetComponent<engine::UiRect>();
    const auto* target = control.GetComponent<engine::UiRect>();
    if (rect && target) {
        // Both rectangles in reference pixels of the canvas, y upwards.
        // Laid out on the canvas of the screen in use, which is taller or wider than the
        // reference one on other screen shapes.
        const int w = engine::Input::screenWidth();
        const int h = engine::Input::screenHeight();
        const glm::vec2 canvas =
            w > 0 && h > 0 ? engine::UiSystem::CanvasSpace(w, h).size : engine::kUiReferenceSize;
        const engine::Rect near = target->ComputeRect(canvas);
        const engine::Rect area = rect->ParentRect(canvas);
        const glm::vec2 half = rect->size * 0.5f;
        const glm::vec2 c = near.center();
        // Left of the control where it fits (the store's buttons end their rows, so the row's
        // price stays readable), else above, right or below it.
        const glm::vec2 places[] = {
            {near.min().x - kGap - half.x, c.y},
            {c.x, near.max().y + kGap + half.y},
            {near.max().x + kGap + half.x, c.y},
            {c.x, near.min().y - kGap - half.y},
        };
        auto fits = [&](glm::vec2 p) {
            return p.x - half.x >= area.min().x + kGap && p.x + half.x <= area.max().x - kGap &&
                   p.y - half.y >= area.min().y && p.y + half.y <= area.max().y;
        };
        glm::vec2 centre = places[1];
        for (const glm::vec2& p : places) {
            if (fits(p)) {
                centre = p;
                break;
            }
        }
        centre.x = std::clamp(centre.x, area.min().x + kGap + half.x,
                              std::max(area.min().x + kGap + half.x, area.max().x - kGap - half.x));
        rect->stretch = false;
        rect->anchor = {0.0f, 0.0f};
        rect->pivot = {0.5f, 0.5f};
        rect->position = centre - area.min();
    }
    left_ = kShownSeconds;
    said_ = true;
    gameObject().SetActive(true);
}

void MenuNotice::Dismiss() {
    left_ = 0.0f;
    gameObject().SetActive(false);
}

bool MenuNotice::shown() const {
    return gameObject().activeInHierarchy();
}

const std::string& MenuNotice::message() const {
    return text ? text->text : kNothing;
}

void MenuNotice::Update() {
    const std::int64_t frame = engine::Time::frameCount();
    if (!said_ && frame != lastFrame_ + 1) left_ = kShownSeconds;
    said_ = false;
    lastFrame_ = frame;
    // Real time: the message must go away on a paused clock too.
    left_ -= engine::Time::unscaledDeltaTime();
    if (left_ <= 0.0f) Dismiss();
}

void MenuNotice::CheckSceneData(engine::SceneDataCheck& out) const {
    if (!text) out.NotSet(gameObject(), "MenuNotice", "text");
    if (!gameObject().GetComponent<engine::UiRect>())
        out.Add(gameObject(), "a MenuNotice needs a UiRect to be placed by");
}

} // namespace scenes
