#include "platform/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Collider.h"
#include "platform/DetMath.h"
#include "platform/GameObject.h"

namespace engine {

void Transform::MarkDirty() {
    // Descendants of a dirty transform are dirty already, and so are the cached bounds of
    // their colliders: the world renews those only from a clean transform.
    if (dirty_) return;
    dirty_ = true;
    for (Collider* c : colliders_) c->BoundsMayHaveChanged();
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkDirty();
}

glm::vec3 Transform::localEulerAngles() const { return ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(FromEuler(degrees)); }

const glm::mat4& Transform::localToWorld() const {
    if (dirty_) {
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
        world_ = parent_ ? parent_->localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

glm::vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return glm::vec3(localToWorld()[3]);
}

void Transform::SetPosition(const glm::vec3& p) {
    if (!parent_) {
        SetLocalPosition(p);
        return;
    }
    SetLocalPosition(glm::vec3(glm::inverse(parent_->localToWorld()) * glm::vec4(p, 1.0f)));
}

glm::quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

glm::vec3 Transform::eulerAngles() const { return ToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEuler(degrees)); }

glm::vec3 Transform::TransformDirection(const glm::vec3& direction) const { return rotation() * direction; }

glm::vec3 Transform::TransformPoint(const glm::vec3& point) const {
    return glm::vec3(localToWorld() * glm::vec4(point, 1.0f));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
    glm::quat delta = FromEuler(eulerDegrees);
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * delta);
    } else {
        glm::quat world = rotation();
        SetRotation(delta * world);
    }
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
    glm::quat delta = DetMath::AngleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * delta);
    } else {
        SetRotation(delta * rotation());
    }
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Attaching to oneself or a descendant would make a cycle.
    for (Transform* t = newParent; t; t = t->parent_) {
        if (t == this) return;
    }
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    glm::vec3 worldScale = localScale_;
    for (Transform* t = parent_; t; t = t->parent_) worldScale *= t->localScale_;

    DetachFromParent();
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    MarkDirty();

    if (worldPositionStays) {
        glm::vec3 parentScale(1.0f);
        for (Transform* t = parent_; t; t = t->parent_) parentScale *= t->localScale_;
        localScale_ = worldScale / parentScale;
        SetRotation(worldRot);
        SetPosition(worldPos);
    }
    owner_->OnParentChanged();
}

Transform* Transform::Find(std::string_view name) const {
    auto slash = name.find('/');
    if (slash != std::string_view::npos) {
        Transform* head = Find(name.substr(0, slash));
        return head ? head->Find(name.substr(slash + 1)) : nullptr;
    }
    for (Transform* c : children_) {
        if (c->owner_->name() == name) return c;
    }
    for (Transform* c : children_) {
        if (Transform* found = c->Find(name)) return found;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

namespace {
/// The whole product of the three turns: the rotation every Euler angle stands for.
glm::quat FromEulerFull(const glm::vec3& degrees) {
    glm::quat qx = DetMath::AngleAxis(glm::radians(degrees.x), glm::vec3(1, 0, 0));
    glm::quat qy = DetMath::AngleAxis(glm::radians(degrees.y), glm::vec3(0, 1, 0));
    glm::quat qz = DetMath::AngleAxis(glm::radians(degrees.z), glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

/// The half-angle cosine and sine of a turn, as DetMath::AngleAxis takes them; false when
/// either is zero, where the shortcuts below would not give the product's bits.
bool HalfTurn(float degrees, float& c, float& s) {
    DetMath::SinCos(glm::radians(degrees) * 0.5f, s, c);
    return c != 0.0f && s != 0.0f;
}

bool HasNegativeZero(const glm::quat& q) {
    return (q.w == 0.0f && std::signbit(q.w)) || (q.x == 0.0f && std::signbit(q.x)) ||
           (q.y == 0.0f && std::signbit(q.y)) || (q.z == 0.0f && std::signbit(q.z));
}
} // namespace

glm::quat Transform::FromEuler(const glm::vec3& degrees) {
    // Most rotations turn about one axis (spinning pickups, the runner's heading), and a turn by
    // zero degrees is (1, ±0, ±0, ±0). The shortcuts leave such turns out of the product and
    // give the very bits the whole product gives. In a product with a zero turn, a component
    // that is not zero comes out unchanged (only zeros are added to it, once multiplied by 1);
    // a zero component sums signed zeros, and the two terms p.y*q.z - p.z*q.y (and their
    // likes) are zeros of opposite signs whenever one factor is a zero turn and the other a
    // single-axis turn, so it comes out +0. A quaternion with no -0 component times a zero
    // turn, on the right, is that quaternion again for the same reason (each component keeps
    // its own term times 1, and +0 plus any zero is +0). Angles that are not finite, or a turn
    // whose half-angle sine or cosine rounds to zero, take the whole product.
    const bool zeroX = degrees.x == 0.0f, zeroY = degrees.y == 0.0f, zeroZ = degrees.z == 0.0f;
    if (!(zeroX || zeroY || zeroZ) || !std::isfinite(degrees.x) || !std::isfinite(degrees.y) ||
        !std::isfinite(degrees.z)) {
        return FromEulerFull(degrees);
    }
    float c = 1.0f, s = 0.0f;
    glm::quat yx(1.0f, 0.0f, 0.0f, 0.0f); // the product of the Y and X turns
    if (zeroX && !zeroY) {
        if (!HalfTurn(degrees.y, c, s)) return FromEulerFull(degrees);
        yx = glm::quat(c, 0.0f, s, 0.0f);
    } else if (zeroY && !zeroX) {
        if (!HalfTurn(degrees.x, c, s)) return FromEulerFull(degrees);
        yx = glm::quat(c, s, 0.0f, 0.0f);
    } else if (!zeroX && !zeroY) {
        yx = DetMath::AngleAxis(glm::radians(degrees.y), glm::vec3(0, 1, 0)) *
             DetMath::AngleAxis(glm::radians(degrees.x), glm::vec3(1, 0, 0));
        if (HasNegativeZero(yx)) return FromEulerFull(degrees);
    }
    if (zeroZ) return glm::normalize(yx);
    if (zeroX && zeroY) {
        if (!HalfTurn(degrees.z, c, s)) return FromEulerFull(degrees);
        return glm::normalize(glm::quat(c, 0.0f, 0.0f, s));
    }
    return glm::normalize(yx * DetMath::AngleAxis(glm::radians(degrees.z), glm::vec3(0, 0, 1)));
}

namespace {
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    // Snap values a rounding error away from a full turn.
    if (d > 359.9999f) d = 0.0f;
    return d;
}
} // namespace

glm::vec3 Transform::ToEuler(const glm::quat& qIn) {
    // Inverse of q = qy * qx * qz: the rotation matrix has m[2][1]... written out for this order.
    glm::quat q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q); // column-major: m[col][row]
    // Row 1, column 2 (r12) = -sin(x) for the Y*X*Z order.
    float sinX = -m[2][1];
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float x, y, z;
    if (std::fabs(sinX) < 0.99999f) {
        x = DetMath::Asin(sinX);
        y = DetMath::Atan2(m[2][0], m[2][2]);
        z = DetMath::Atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put the whole turn about the vertical axis.
        x = sinX > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = DetMath::Atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

} // namespace engine
