/*
 * Keeps merged geometry for groups of static parts, keyed by batch, and rebuilds a group when its
 * parts change. A lookup compares the parts given now with those stored at the last build, and
 * parts caught moving are remembered in a set that keeps them out of later merges. Each batch
 * carries the frame of its last use, which decides whether it survives the cleanup.
 */
#include "render/StaticBatcher.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Animation.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Mesh.h"
#include "platform/MeshRenderer.h"

namespace render {

namespace {

bool NearlyEqual(const glm::mat4& a, const glm::mat4& b) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            if (std::abs(a[c][r] - b[c][r]) > 1e-4f) return false;
        }
    }
    return true;
}

} // namespace

// Scale applies first, then rotation, then translation: with scale 2, no rotation and position (0,
// 0, 5), the point (1, 0, 0) lands on (2, 0, 5).
glm::mat4 LocalMatrix(const engine::Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(glm::mat4(1.0f), t.localScale());
}

// Looks at this object's own tag and components only, not at its parents or children.
bool MovesOnItsOwn(const engine::GameObject& o) {
    if (o.CompareTag("Coin")) return true;
    for (const auto& c : o.components()) {
        if (dynamic_cast<const engine::Animation*>(c.get())) return true;
        if (const auto* col = dynamic_cast<const engine::Collider*>(c.get()); col && col->isTrigger)
            return true;
    }
    return false;
}

// Returns null when fewer than two parts are left to merge. On a rebuild, `members` is trimmed in
// place to the parts that went into the batch. Parts are compared index by index, so the same
// parts in another order also cause a rebuild.
const StaticBatcher::Batch* StaticBatcher::Get(const BatchKey& key, std::vector<BatchMember>& members,
                                               std::int64_t frame, int& built) {
    auto it = batches_.find(key);
    if (it != batches_.end()) {
        Batch& b = it->second;
        bool same = b.members.size() == members.size();
        for (std::size_t i = 0; same && i < members.size(); ++i) {
            same = b.members[i].renderer == members[i].renderer && b.members[i].mesh == members[i].mesh &&
                   NearlyEqual(b.members[i].relative, members[i].relative);
        }
        if (same) {
            b.lastUsed = frame;
            return &b;
        }
        // A part that is still there but sits elsewhere in its tree moves by itself: keep it out
        // of merged batches from now on, so that it does not rebuild this batch every frame.
        for (const BatchMember& was : b.members) {
            for (const BatchMember& now : members) {
                if (now.renderer == was.renderer && now.mesh == was.mesh &&
                    !NearlyEqual(now.relative, was.relative)) {
                    moving_.insert(now.renderer);
                }
            }
        }
        b.geometry.Release();
        batches_.erase(it);
    }
    // This must follow the loop above, so that a part just found moving is left out of this very
    // rebuild. If B of the pair A and B has shifted, only A remains and the result is null, with
    // the old batch already gone.
    std::erase_if(members, [&](const BatchMember& m) { return moving_.contains(m.renderer); });
    if (members.size() < 2) return nullptr;
    std::vector<WorldVertex> vertices;
    std::vector<std::uint32_t> indices;
    for (const BatchMember& m : members)
        AppendMesh(*m.mesh, m.relative, vertices, indices);
    Batch b;
    b.members = members;
    b.geometry = Upload(vertices, indices);
    b.lastUsed = frame;
    ++built;
    return &batches_.emplace(key, std::move(b)).first->second;
}

// Call it after the frame's last lookup and with the same frame number, or batches still in use
// are dropped and must be rebuilt.
void StaticBatcher::DropUnused(std::int64_t frame) {
    for (auto it = batches_.begin(); it != batches_.end();) {
        if (it->second.lastUsed == frame) {
            ++it;
        } else {
            it->second.geometry.Release();
            it = batches_.erase(it);
        }
    }
}

// The set holds bare addresses, compared here but not dereferenced. Without this pruning, a new
// renderer placed at a freed address would be taken for a moving one.
void StaticBatcher::ForgetGone(const std::vector<engine::MeshRenderer*>& live) {
    if (moving_.empty()) return;
    std::unordered_set<const engine::MeshRenderer*> alive(live.begin(), live.end());
    std::erase_if(moving_, [&](const engine::MeshRenderer* r) { return !alive.contains(r); });
}

// The set of moving parts is kept, so they stay out of batches built afterwards.
void StaticBatcher::Release() {
    for (auto& [k, b] : batches_)
        b.geometry.Release();
    batches_.clear();
}

} // namespace render
