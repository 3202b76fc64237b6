#pragma once
// Walks the UI of a scene: the draw list for the renderer, hit-testing of buttons, pressing
// buttons by operation name (headless runs and tests), and the pointer handling of each frame.
//
// Draw order: canvases by ascending sortOrder (ties in creation order); inside a canvas
// depth first, an object before its children, earlier siblings before later ones, and the
// widgets of one object in the order they were added. What comes later is on top. Inactive
// objects (and everything below them) and disabled widgets are neither drawn nor hit.
//
// Wiring: call ProcessPointer from the frame loop's input hook, right after the input poll:
//     engine::UiSystem ui;
//     loop.SetInputHook([&](engine::Scene& s) { ui.ProcessPointer(s, engine::Input::state()); });

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/Input.h"
#include "platform/ObjectId.h"
#include "platform/UiGeometry.h"

namespace engine {

class GameObject;
class Scene;
class UiButton;
class UiImage;
class UiPanel;
class UiText;

/// One widget to draw, with its rectangle in reference pixels of the canvas.
struct UiDrawItem {
    enum class Kind { Panel, Image, Text };
    Kind kind = Kind::Panel;
    const GameObject* object = nullptr;
    Rect rect;
    const UiPanel* panel = nullptr; ///< set for Kind::Panel
    const UiImage* image = nullptr; ///< set for Kind::Image
    const UiText* text = nullptr;   ///< set for Kind::Text
};

class UiSystem {
public:
    /// How the reference canvas maps onto a screen of this size in pixels.
    static UiCanvasSpace CanvasSpace(int screenWidth, int screenHeight);
    /// A screen point (pixels, y upwards) to canvas reference pixels.
    static glm::vec2 ScreenToReference(glm::vec2 screenPoint, int screenWidth, int screenHeight);

    /// Every widget to draw, bottom first, for a canvas of `canvasSize` reference pixels.
    static void CollectDrawList(const Scene& scene, glm::vec2 canvasSize, std::vector<UiDrawItem>& out);
    /// The topmost pressable button under `referencePoint`, or null when none is there or a
    /// pointer-blocking panel covers the point above every button that contains it.
    static UiButton* HitTest(const Scene& scene, glm::vec2 referencePoint,
                             glm::vec2 canvasSize = kUiReferenceSize);
    /// Presses the topmost pressable button bound to `operation` (exact name), wherever it is
    /// on the screen. False when no such button is pressable.
    static bool PressByName(const Scene& scene, std::string_view operation);
    /// The topmost pressable button bound to `operation`, or null.
    static UiButton* FindPressable(const Scene& scene, std::string_view operation);

    /// The pointer part of a frame: a button is pressed when the pointer is released over it
    /// after having gone down over it (a swipe that starts elsewhere and ends on a button does
    /// not press it). Returns the button pressed in this frame, or null.
    UiButton* ProcessPointer(Scene& scene, const InputState& input);

private:
    const Scene* pressScene_ = nullptr;
    ObjectId pressObject_;
    std::string pressOperation_;
};

} // namespace engine
