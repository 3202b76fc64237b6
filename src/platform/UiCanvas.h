#pragma once
// The root of a UI tree. Every widget below a canvas object is laid out against the reference
// canvas and drawn over the 3D view; canvases draw in ascending sortOrder (equal orders in
// creation order), and within one canvas parents before children and earlier siblings before
// later ones, so later siblings and children are on top.

#include "platform/Behaviour.h"

namespace engine {

// A behaviour only so that the scene's behaviour list finds every canvas; it has no entries.
class UiCanvas : public Behaviour {
public:
    explicit UiCanvas(int order = 0) : sortOrder(order) {}
    /// Draw order among canvases: higher is on top.
    int sortOrder;
};

} // namespace engine
