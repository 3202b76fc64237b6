#pragma once
// Which of a mesh's two forms to draw: a mesh with a far stand-in (engine::Mesh::farMesh) is
// drawn as that stand-in once its finest part would cover fewer than kFarDetailPixels pixels
// of the target's height, where no eye could tell its detail apart. The choice is the
// renderer's alone; the object, its collider and its animation are untouched.

#include <memory>

#include <glm/mat4x4.hpp>

#include "platform/Mesh.h"

namespace render {

/// Below this many pixels for the mesh's finest part the stand-in is drawn.
constexpr float kFarDetailPixels = 2.0f;

/// The draw calls a frame keeps to: a mesh seen both near and far takes a draw for each form
/// only while the frame stays within this many (its UI counted as in the frame before).
constexpr int kDrawCallBudget = 60;

/// The pixels that one unit at eye depth 1 covers on a target `height` pixels high through the
/// perspective `projection`, divided by kFarDetailPixels: a part of size s at depth d covers
/// fewer than kFarDetailPixels pixels when s * FarScale > d.
float FarScale(const glm::mat4& projection, int height);

/// The mesh to draw for `mesh` placed by `viewModel` (view times model): its stand-in when it
/// has one and its finest part, scaled as `viewModel` scales it, lies deeper than that part's
/// size times `farScale`; otherwise `mesh` itself.
const std::shared_ptr<const engine::Mesh>& MeshForDistance(const std::shared_ptr<const engine::Mesh>& mesh,
                                                           const glm::mat4& viewModel, float farScale);

} // namespace render
