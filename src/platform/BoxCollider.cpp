/*
 * Holds a box in its owner's space and derives the enclosing world box on each call.
 */
#include "platform/Collider.h"

#include <cmath>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "platform/Transform.h"

namespace engine {

BoxCollider::BoxCollider(const BoxColliderDef& def) : center_(def.center), size_(def.size) {
    isTrigger = def.isTrigger;
}

BoxCollider::BoxCollider(const glm::vec3& c, const glm::vec3& s) : center_(c), size_(s) {}

void BoxCollider::SetCenter(const glm::vec3& c) {
    center_ = c;
    ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& s) {
    size_ = s;
    ShapeChanged();
}

Aabb BoxCollider::worldBounds() const {
    const glm::mat4& m = transform().localToWorld();
    glm::vec3 c = glm::vec3(m * glm::vec4(center_, 1.0f));
    // Half extents of the turned, scaled box along the world axes: |M| * half.
    glm::vec3 half = glm::abs(size_) * 0.5f;
    glm::vec3 world(0.0f);
    // m[col][row] is how far local axis col reaches along world axis row. A size of (2, 1, 4)
    // turned 90 degrees about y has half (1, 0.5, 2) and gives world (2, 0.5, 1).
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row)
            world[row] += std::fabs(m[col][row]) * half[col];
    }
    return Aabb{c - world, c + world};
}

} // namespace engine
