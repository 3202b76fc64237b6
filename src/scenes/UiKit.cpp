/*
 * Builds interface objects in layers: Widget creates an object with its layout rectangle, and
 * Label, Button, Panel and Bar start from it and add their own components. Stretch, At and Centre
 * only compute rectangle values and touch no scene. No state is kept between calls; what the
 * builders return refers to objects and components living in the scene passed in.
 */
#include "scenes/UiKit.h"

#include <utility>

#include "platform/GameObject.h"
#include "platform/UiButton.h"
#include "platform/UiImage.h"
#include "platform/UiPanel.h"

namespace scenes {

engine::GameObject& Widget(engine::Scene& s, const std::string& name, engine::Transform* parent,
                           const engine::UiRectDef& rect) {
    engine::GameObject& o = s.CreateObject(name, parent);
    o.AddComponent<engine::UiRect>(rect);
    return o;
}

engine::UiRectDef Stretch() {
    engine::UiRectDef d;
    d.stretch = true;
    return d;
}

engine::UiRectDef At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivot) {
    // The pivot goes second here although it is the last parameter; all four values are glm::vec2,
    // so a swapped pair would still compile.
    return engine::UiRectDef{anchor, pivot, position, size, false};
}

engine::UiRectDef Centre(glm::vec2 position, glm::vec2 size) { return At({0.5f, 0.5f}, position, size); }

engine::UiText& Label(engine::Scene& s, const std::string& name, engine::Transform* parent,
                      const engine::UiRectDef& rect, std::string text, int size, engine::UiTextAlign align,
                      glm::vec4 color) {
    return Widget(s, name, parent, rect).AddComponent<engine::UiText>(std::move(text), size, align, color);
}

ButtonParts Button(engine::Scene& s, const std::string& name, engine::Transform* parent,
                   const engine::UiRectDef& rect, const std::string& operation, std::function<void()> action,
                   const std::string& caption, glm::vec4 color, int fontSize) {
    engine::GameObject& b = Widget(s, name, parent, rect);
    b.AddComponent<engine::UiImage>(nullptr, color);
    b.AddComponent<engine::UiButton>(operation, std::move(action));
    // The caption is a child stretched over the button, so it follows the button's rectangle
    // without a size of its own.
    engine::UiText& text = Label(s, "Caption", &b.transform(), Stretch(), caption, fontSize);
    return {&b, &text};
}

engine::GameObject& Panel(engine::Scene& s, const std::string& name, engine::Transform* parent,
                          const engine::UiRectDef& rect, glm::vec4 color, bool blocks) {
    engine::GameObject& p = Widget(s, name, parent, rect);
    p.AddComponent<engine::UiPanel>(color).blocksPointer = blocks;
    return p;
}

engine::UiImage& Bar(engine::Scene& s, const std::string& name, engine::Transform* parent,
                     const engine::UiRectDef& rect, glm::vec4 color) {
    engine::GameObject& back = Widget(s, name, parent, rect);
    back.AddComponent<engine::UiImage>(nullptr, glm::vec4(0.05f, 0.05f, 0.08f, 1.0f));
    // The fill is a child of the dark back, named after it: "Level" gives "LevelFill". Callers get
    // the fill's image, not the back's, so SetFillAmount on the result moves the bar.
    engine::GameObject& fill = Widget(s, name + "Fill", &back.transform(), Stretch());
    auto& image = fill.AddComponent<engine::UiImage>(nullptr, color);
    image.fillMethod = engine::UiFillMethod::LeftToRight;
    image.SetFillAmount(0.0f);
    return image;
}

} // namespace scenes
