#pragma once
// Whether the boxes of a character figure are drawn joined. Boxes are compared as the boxes of
// their meshes in their own frames, so a limb that leans away from the body is measured as drawn.

#include <algorithm>
#include <vector>

#include <glm/glm.hpp>

#include "platform/GameObject.h"
#include "platform/Mesh.h"
#include "platform/MeshRenderer.h"

namespace figure_joints {

/// How far apart two parts may be drawn and still read as joined.
constexpr float kJoined = 0.03f;

/// The world points of a 5 x 5 x 5 grid over the mesh box of `part`'s renderer (faces, edges,
/// corners and inside).
inline std::vector<glm::vec3> GridOf(const engine::GameObject& part) {
    const engine::Aabb box = part.GetComponent<engine::MeshRenderer>()->mesh->bounds();
    std::vector<glm::vec3> points;
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j)
            for (int k = 0; k <= 4; ++k) {
                const glm::vec3 f(static_cast<float>(i) / 4.0f, static_cast<float>(j) / 4.0f,
                                  static_cast<float>(k) / 4.0f);
                const glm::vec3 local = box.min + (box.max - box.min) * f;
                points.push_back(glm::vec3(part.transform().localToWorld() * glm::vec4(local, 1.0f)));
            }
    return points;
}

/// An upper bound of the gap between the mesh boxes of `a` and `b` (0 when they overlap): the
/// nearest of a's grid points to b's box, measured in b's frame.
inline float Gap(const engine::GameObject& a, const engine::GameObject& b) {
    const engine::Aabb box = b.GetComponent<engine::MeshRenderer>()->mesh->bounds();
    const glm::mat4 toB = glm::inverse(b.transform().localToWorld());
    float best = 1e9f;
    for (const glm::vec3& p : GridOf(a)) {
        const glm::vec3 q = glm::vec3(toB * glm::vec4(p, 1.0f));
        best = std::min(best, glm::length(q - glm::clamp(q, box.min, box.max)));
    }
    return best;
}

} // namespace figure_joints
