#pragma once
// Lines up the children of a UI object one after another (a list of entries, such as the
// power-up timers of the HUD): each active child with a UiRect is placed after the previous one,
// its own anchor and position ignored. Children keep their sizes.

#include "platform/Component.h"

namespace engine {

enum class UiStackDirection {
    LeftToRight, ///< first child at the left edge, the next to its right
    RightToLeft, ///< first child at the right edge
    TopToBottom, ///< first child at the top edge
    BottomToTop, ///< first child at the bottom edge
};

class UiStack : public Component {
public:
    explicit UiStack(UiStackDirection dir = UiStackDirection::LeftToRight, float gap = 0.0f)
        : direction(dir), spacing(gap) {}

    /// Where the first child goes and which way the next ones follow.
    UiStackDirection direction;
    /// Reference pixels between two children.
    float spacing;
};

} // namespace engine
