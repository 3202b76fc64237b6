#pragma once
// Merged static batches: the static parts of one object tree that share a material are merged
// into one geometry, placed relative to the tree's top-level object, and drawn with its matrix.
// A batch is kept while its set of parts and their placements stay the same; a part found
// moving inside its tree is kept out of every batch from then on, so that it does not rebuild
// one every frame. Needs a current GL context for Get, DropUnused and Release.

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "render/GpuCache.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
class MeshRenderer;
class Transform;
} // namespace engine

namespace render {

/// One part of a merged batch: its mesh and its placement relative to the top-level object.
struct BatchMember {
    const engine::MeshRenderer* renderer = nullptr;
    std::shared_ptr<const engine::Mesh> mesh;
    glm::mat4 relative{1.0f};
};

/// A batch is found by its top-level object's id and its material.
struct BatchKey {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    const engine::Material* material = nullptr;
    auto operator<=>(const BatchKey&) const = default;
};

/// An object's own placement in its parent: translation, rotation, scale.
glm::mat4 LocalMatrix(const engine::Transform& t);

/// Whether `o` moves or vanishes on its own inside a tree: animated rigs, coins (spin, magnet,
/// pick-up) and pickup triggers. Their renderers are drawn instanced, never merged.
bool MovesOnItsOwn(const engine::GameObject& o);

class StaticBatcher {
public:
    struct Batch {
        std::vector<BatchMember> members;
        Geometry geometry;
        std::int64_t lastUsed = 0;
    };

    /// The batch of `members` under `key` for frame `frame`: the one kept when its parts are
    /// the same, otherwise a new one (counted in `built`). Members found moving are taken out
    /// of `members`; null when fewer than two remain, to be drawn instanced.
    const Batch* Get(const BatchKey& key, std::vector<BatchMember>& members, std::int64_t frame, int& built);
    /// Frees the batches not drawn in `frame`: their trees are hidden or destroyed.
    void DropUnused(std::int64_t frame);
    /// Forgets the moving parts not among `live`, before their addresses can be reused.
    void ForgetGone(const std::vector<engine::MeshRenderer*>& live);
    /// Whether `r` was seen moving inside its tree.
    bool IsMoving(const engine::MeshRenderer* r) const { return moving_.contains(r); }
    /// Deletes every batch's GL objects.
    void Release();

private:
    std::map<BatchKey, Batch> batches_;
    std::unordered_set<const engine::MeshRenderer*> moving_;
};

} // namespace render
