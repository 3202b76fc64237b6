#include "platform/UiSystem.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/UiButton.h"
#include "platform/UiCanvas.h"
#include "platform/UiImage.h"
#include "platform/UiPanel.h"
#include "platform/UiRect.h"
#include "platform/UiText.h"

namespace engine {

namespace {

// The active canvases of a scene in draw order, kept in `fixed` (a scene has a handful, and the
// pointer pass runs every frame with a touch, so this must not allocate) or in `more` past that.
struct CanvasList {
    static constexpr std::size_t kFixed = 32;
    std::array<const UiCanvas*, kFixed> fixed{};
    std::vector<const UiCanvas*> more;
    std::size_t count = 0;

    explicit CanvasList(const Scene& scene) {
        for (Behaviour* b : scene.behaviours()) {
            auto* c = dynamic_cast<const UiCanvas*>(b);
            if (!c || !c->isActiveAndEnabled()) continue;
            if (count == kFixed) more.assign(fixed.begin(), fixed.end());
            if (count >= kFixed)
                more.push_back(c);
            else
                fixed[count] = c;
            ++count;
        }
        // Insertion sort by sort order, stable: canvases of one order keep their creation order.
        const UiCanvas** first = begin();
        for (std::size_t i = 1; i < count; ++i) {
            const UiCanvas* c = first[i];
            std::size_t j = i;
            for (; j > 0 && first[j - 1]->sortOrder > c->sortOrder; --j)
                first[j] = first[j - 1];
            first[j] = c;
        }
    }
    const UiCanvas** begin() { return count > kFixed ? more.data() : fixed.data(); }
    const UiCanvas** end() { return begin() + count; }
};

// Depth-first walk in draw order over active objects; `visit(object, rect)` is called for every
// object with a layout (and for the canvas object itself).
template <class Visit>
void Walk(const GameObject& object, const Rect& parentRect, bool isCanvas, Visit& visit) {
    if (!object.activeInHierarchy()) return;
    Rect rect = parentRect;
    const UiRect* layout = isCanvas ? nullptr : object.GetComponent<UiRect>();
    if (layout) rect = layout->PlaceIn(parentRect);
    if (layout || isCanvas) visit(object, rect);
    for (Transform* child : object.transform().children()) {
        // A nested canvas is walked on its own, in its own sort order.
        if (child->gameObject().GetComponent<UiCanvas>()) continue;
        Walk(child->gameObject(), rect, false, visit);
    }
}

template <class Visit> void WalkScene(const Scene& scene, glm::vec2 canvasSize, Visit visit) {
    const Rect full{0.0f, 0.0f, canvasSize.x, canvasSize.y};
    CanvasList canvases(scene);
    for (const UiCanvas* canvas : canvases)
        Walk(canvas->gameObject(), full, true, visit);
}

} // namespace

UiCanvasSpace UiSystem::CanvasSpace(int screenWidth, int screenHeight) {
    UiCanvasSpace space;
    const float w = static_cast<float>(std::max(screenWidth, 1));
    const float h = static_cast<float>(std::max(screenHeight, 1));
    space.scale = std::min(w / kUiReferenceSize.x, h / kUiReferenceSize.y);
    space.size = {w / space.scale, h / space.scale};
    return space;
}

glm::vec2 UiSystem::ScreenToReference(glm::vec2 screenPoint, int screenWidth, int screenHeight) {
    return CanvasSpace(screenWidth, screenHeight).ScreenToReference(screenPoint);
}

void UiSystem::CollectDrawList(const Scene& scene, glm::vec2 canvasSize, std::vector<UiDrawItem>& out) {
    WalkScene(scene, canvasSize, [&](const GameObject& object, const Rect& rect) {
        for (const auto& c : object.components()) {
            if (!c->enabled()) continue;
            UiDrawItem item;
            item.object = &object;
            item.rect = rect;
            if (auto* p = dynamic_cast<const UiPanel*>(c.get())) {
                item.kind = UiDrawItem::Kind::Panel;
                item.panel = p;
            } else if (auto* i = dynamic_cast<const UiImage*>(c.get())) {
                item.kind = UiDrawItem::Kind::Image;
                item.image = i;
            } else if (auto* t = dynamic_cast<const UiText*>(c.get())) {
                item.kind = UiDrawItem::Kind::Text;
                item.text = t;
            } else {
                continue;
            }
            out.push_back(item);
        }
    });
}

UiButton* UiSystem::HitTest(const Scene& scene, glm::vec2 referencePoint, glm::vec2 canvasSize) {
    UiButton* top = nullptr;
    WalkScene(scene, canvasSize, [&](const GameObject& object, const Rect& rect) {
        if (!rect.Contains(referencePoint)) return;
        for (const auto& c : object.components()) {
            if (auto* b = dynamic_cast<UiButton*>(c.get())) {
                if (b->pressable()) top = b;
            } else if (auto* p = dynamic_cast<const UiPanel*>(c.get());
                       p && p->enabled() && p->blocksPointer) {
                top = nullptr; // covers every button drawn before it
            }
        }
    });
    return top;
}

bool UiSystem::PressByName(const Scene& scene, std::string_view operation) {
    UiButton* top = FindPressable(scene, operation);
    if (!top) return false;
    top->Press();
    return true;
}

UiButton* UiSystem::FindPressable(const Scene& scene, std::string_view operation) {
    UiButton* top = nullptr;
    WalkScene(scene, kUiReferenceSize, [&](const GameObject& object, const Rect&) {
        for (const auto& c : object.components()) {
            if (auto* b = dynamic_cast<UiButton*>(c.get()); b && b->pressable() && b->operation == operation)
                top = b;
        }
    });
    return top;
}

UiButton* UiSystem::ProcessPointer(Scene& scene, InputState& input) {
    // The UI keeps a press it took up to and including the frame of its release.
    if (!input.pointerHeld && !input.pointerPressed && !input.pointerReleased) input.pointerTakenByUi = false;
    if (!input.pointerPressed && !input.pointerReleased) return nullptr;
    if (input.pointerFromKey) {
        // A key steers the runner only: its drag from the screen centre would otherwise press
        // whatever button sits there (Restart on the pause panel, the revive offer's SaveLife).
        input.pointerTakenByUi = false;
        pressScene_ = nullptr;
        pressObject_ = {};
        pressOperation_.clear();
        return nullptr;
    }
    const UiCanvasSpace space = CanvasSpace(input.screenWidth, input.screenHeight);
    UiButton* hit = HitTest(scene, space.ScreenToReference(input.pointerPosition), space.size);
    if (input.pointerPressed) {
        pressScene_ = &scene;
        pressObject_ = hit ? hit->gameObject().id() : ObjectId{};
        pressOperation_ = hit ? hit->operation : std::string();
        input.pointerTakenByUi = hit != nullptr;
        if (!input.pointerReleased) return nullptr;
    }
    // Released: the press must have begun on this same button of this same scene.
    const bool same = hit && pressScene_ == &scene && !pressObject_.IsNull() &&
                      hit->gameObject().id() == pressObject_ && hit->operation == pressOperation_;
    pressScene_ = nullptr;
    pressObject_ = {};
    pressOperation_.clear();
    if (!same) return nullptr;
    hit->Press();
    return hit;
}

} // namespace engine
