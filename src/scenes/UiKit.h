#pragma once
// Small builders for the scenes' user interface on the 1080 x 1920 reference canvas (y upwards):
// rectangles, labels, buttons bound to an operation by name, panels and fill bars.

#include <functional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/Scene.h"
#include "platform/UiRect.h"
#include "platform/UiText.h"

namespace engine {
class UiImage;
}

namespace scenes {

/// Colour of an ordinary button: an orange deep enough that its white caption reads at 3.5:1.
inline constexpr glm::vec4 kButtonColor{0.85f, 0.4f, 0.05f, 1.0f};

/// An object with a layout rectangle under `parent`.
engine::GameObject& Widget(engine::Scene& s, const std::string& name, engine::Transform* parent,
                           const engine::UiRectDef& rect);
/// A rectangle filling its parent.
engine::UiRectDef Stretch();
/// A rectangle at `position` from `anchor`, of `size`, placed by `pivot`.
engine::UiRectDef At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f});
/// A rectangle at `position` from the parent's centre.
engine::UiRectDef Centre(glm::vec2 position, glm::vec2 size);
/// A text label.
engine::UiText& Label(engine::Scene& s, const std::string& name, engine::Transform* parent,
                      const engine::UiRectDef& rect, std::string text, int size,
                      engine::UiTextAlign align = engine::UiTextAlign::MiddleCenter, glm::vec4 color = glm::vec4(1.0f));

/// A button and its caption.
struct ButtonParts {
    engine::GameObject* object = nullptr;
    engine::UiText* caption = nullptr;
};
/// A coloured rectangle bound to `operation` (pressable by that name), with a caption.
ButtonParts Button(engine::Scene& s, const std::string& name, engine::Transform* parent,
                   const engine::UiRectDef& rect, const std::string& operation, std::function<void()> action,
                   const std::string& caption, glm::vec4 color = kButtonColor, int fontSize = 56);
/// A coloured panel; a blocking one stops pointer presses reaching what lies under it.
engine::GameObject& Panel(engine::Scene& s, const std::string& name, engine::Transform* parent,
                          const engine::UiRectDef& rect, glm::vec4 color, bool blocks);
/// A dark bar with a fill image growing from the left (fill 0 to start with).
engine::UiImage& Bar(engine::Scene& s, const std::string& name, engine::Transform* parent,
                     const engine::UiRectDef& rect, glm::vec4 color);

} // namespace scenes
