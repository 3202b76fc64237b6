#pragma once
// The layout of a UI object: where its rectangle sits inside its parent's, in reference pixels
// of the 1080 x 1920 portrait canvas. The parent rectangle is that of the nearest ancestor with
// a UiRect, or the whole canvas. Widgets (panel, text, image, button) on the same object use
// this rectangle; an object without one shows no widget and takes no pointer.

#include <glm/vec2.hpp>

#include "platform/Component.h"
#include "platform/UiGeometry.h"

namespace engine {

/// Creation parameters of a UiRect.
struct UiRectDef {
    /// Point of the parent rectangle the object hangs from, 0..1 on each axis ((0.5, 0.5) the centre).
    glm::vec2 anchor{0.5f, 0.5f};
    /// Point of the object's own rectangle placed at the anchor, 0..1 on each axis.
    glm::vec2 pivot{0.5f, 0.5f};
    /// Offset of the pivot from the anchor point, reference pixels.
    glm::vec2 position{0.0f};
    /// Width and height, reference pixels.
    glm::vec2 size{100.0f, 100.0f};
    /// Fill the parent rectangle instead (anchor, pivot, position and size are then ignored).
    bool stretch = false;
};

class UiRect : public Component {
public:
    explicit UiRect(const UiRectDef& def = {})
        : anchor(def.anchor), pivot(def.pivot), position(def.position), size(def.size), stretch(def.stretch) {
    }

    glm::vec2 anchor;   ///< see UiRectDef
    glm::vec2 pivot;    ///< see UiRectDef
    glm::vec2 position; ///< see UiRectDef
    glm::vec2 size;     ///< see UiRectDef
    bool stretch;       ///< see UiRectDef

    /// The rectangle in canvas reference pixels for a canvas of `canvasSize` (see UiCanvasSpace).
    Rect ComputeRect(glm::vec2 canvasSize = kUiReferenceSize) const;
    /// The rectangle this object's layout is relative to: the nearest ancestor's, or the canvas.
    Rect ParentRect(glm::vec2 canvasSize = kUiReferenceSize) const;
    /// The rectangle given the parent's rectangle (a stacking parent places it in its line).
    Rect PlaceIn(const Rect& parentRect) const;
};

} // namespace engine
