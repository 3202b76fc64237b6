/*
 * Computes where a UI object's rectangle lies on the canvas. ComputeRect climbs through ParentRect
 * to the nearest layout or the canvas, then PlaceIn puts the object inside the rectangle found, by
 * anchor and pivot or in line with its siblings when the parent stacks. Nothing is cached, so a
 * changed field or sibling shows in the next call.
 */
#include "platform/UiRect.h"

#include "platform/GameObject.h"
#include "platform/UiCanvas.h"
#include "platform/UiStack.h"

namespace engine {

namespace {

// The nearest ancestor carrying a layout, or null when the object hangs from the canvas.
const UiRect* ParentLayout(const GameObject& object) {
    if (object.GetComponent<UiCanvas>()) return nullptr; // a canvas is a root of its own
    for (Transform* t = object.transform().parent(); t; t = t->parent()) {
        GameObject& o = t->gameObject();
        // Tested before the canvas: a canvas object that also has a UiRect is returned here, and
        // its ComputeRect yields the whole canvas.
        if (const UiRect* r = o.GetComponent<UiRect>()) return r;
        if (o.GetComponent<UiCanvas>()) return nullptr;
    }
    return nullptr;
}

Rect Place(const UiRect& r, const Rect& parent) {
    if (r.stretch) return parent;
    const glm::vec2 anchorPoint = parent.min() + r.anchor * parent.size();
    // In a 1080 x 1920 parent at the origin, anchor and pivot (1, 1), position (-20, -20) and size
    // 100 x 100 give the corner (960, 1800).
    const glm::vec2 lowerLeft = anchorPoint + r.position - r.pivot * r.size;
    return {lowerLeft.x, lowerLeft.y, r.size.x, r.size.y};
}

// The slot of `self` among the stacked children of `parentObject`.
Rect PlaceInStack(const UiRect& self, const UiStack& stack, const GameObject& parentObject,
                  const Rect& parent) {
    float offset = 0.0f;
    for (Transform* child : parentObject.transform().children()) {
        GameObject& o = child->gameObject();
        const UiRect* r = o.GetComponent<UiRect>();
        if (!r) continue;
        // Comes before the activeSelf test, so an inactive object still gets the slot it would
        // take if shown.
        if (r == &self) break;
        if (!o.activeSelf()) continue; // hidden entries leave no gap
        const bool horizontal = stack.direction == UiStackDirection::LeftToRight ||
                                stack.direction == UiStackDirection::RightToLeft;
        offset += (horizontal ? r->size.x : r->size.y) + stack.spacing;
    }
    const glm::vec2 s = self.size;
    switch (stack.direction) {
    case UiStackDirection::LeftToRight:
        return {parent.x + offset, parent.y + parent.height - s.y, s.x, s.y};
    case UiStackDirection::RightToLeft:
        // After two 100-wide entries with spacing 10 the offset is 220, so in a parent 1080 wide
        // at x 0 a third such entry lands at x 760.
        return {parent.x + parent.width - offset - s.x, parent.y + parent.height - s.y, s.x, s.y};
    case UiStackDirection::TopToBottom:
        return {parent.x, parent.y + parent.height - offset - s.y, s.x, s.y};
    case UiStackDirection::BottomToTop:
        return {parent.x, parent.y + offset, s.x, s.y};
    }
    return {parent.x, parent.y, s.x, s.y};
}

} // namespace

Rect UiRect::ParentRect(glm::vec2 canvasSize) const {
    const UiRect* p = ParentLayout(gameObject());
    return p ? p->ComputeRect(canvasSize) : Rect{0.0f, 0.0f, canvasSize.x, canvasSize.y};
}

Rect UiRect::ComputeRect(glm::vec2 canvasSize) const {
    if (gameObject().GetComponent<UiCanvas>()) return {0.0f, 0.0f, canvasSize.x, canvasSize.y};
    return PlaceIn(ParentRect(canvasSize));
}

Rect UiRect::PlaceIn(const Rect& parent) const {
    if (Transform* t = gameObject().transform().parent()) {
        const GameObject& parentObject = t->gameObject();
        // Only the immediate parent stacks; below an object without a stack, anchor and pivot
        // apply again.
        if (const UiStack* stack = parentObject.GetComponent<UiStack>();
            stack && parentObject.GetComponent<UiRect>())
            return PlaceInStack(*this, *stack, parentObject, parent);
    }
    return Place(*this, parent);
}

} // namespace engine
