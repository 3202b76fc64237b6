#include "platform/CollisionMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace engine {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Below this a direction component counts as parallel to the slab (1/x would overflow).
constexpr float kParallel = 1e-20f;
// A penetration smaller than this is contact, not overlap, and is left alone.
constexpr float kPenetrationSlop = 1e-5f;

glm::vec3 Axis(int i, float sign) {
    glm::vec3 n(0.0f);
    n[i] = sign;
    return n;
}

/// The box stretched up and down by `h`: the capsule's segment swept over the box.
Aabb StretchY(const Aabb& box, float h) {
    Aabb b = box;
    b.min.y -= h;
    b.max.y += h;
    return b;
}

/// Clips the segment origin + t * delta, t in [0, 1], to `box`: false when they do not meet.
/// `enter` is where the segment comes in (negative when the origin is inside, -inf when no
/// face was crossed) and `axis` the axis whose face it crossed.
bool SlabClip(const glm::vec3& origin, const glm::vec3& delta, const Aabb& box, float& enter, int& axis) {
    enter = -kInfinity;
    axis = -1;
    float exit = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(delta[i]) < kParallel) {
            if (origin[i] < box.min[i] || origin[i] > box.max[i]) return false;
            continue;
        }
        float inv = 1.0f / delta[i];
        float t1 = (box.min[i] - origin[i]) * inv;
        float t2 = (box.max[i] - origin[i]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) {
            enter = t1;
            axis = i;
        }
        exit = std::min(exit, t2);
        if (enter > exit) return false;
    }
    return exit >= 0.0f;
}

/// First entry of the segment into `box`, for an origin outside it.
bool SlabEntry(const glm::vec3& origin, const glm::vec3& delta, const Aabb& box, float& tEnter, int& axis) {
    float enter;
    if (!SlabClip(origin, delta, box, enter, axis) || axis < 0 || enter < 0.0f) return false;
    tEnter = enter;
    return true;
}

void Classify(const glm::vec3& n, float minGroundNormalY, CollisionFlags& flags) {
    if (n.y > minGroundNormalY) {
        flags.below = true;
    } else if (n.y < -minGroundNormalY) {
        flags.above = true;
    } else {
        flags.sides = true;
    }
}

} // namespace

Capsule MakeCapsule(const glm::vec3& center, float height, float radius) {
    return Capsule{center, std::max(0.0f, height * 0.5f - radius), radius};
}

Aabb Expand(const Aabb& box, float amount) {
    return Aabb{box.min - glm::vec3(amount), box.max + glm::vec3(amount)};
}

Aabb CapsuleBounds(const Capsule& c) {
    glm::vec3 half(c.radius, c.halfSegment + c.radius, c.radius);
    return Aabb{c.center - half, c.center + half};
}

float SignedDistanceToBox(const glm::vec3& point, const Aabb& box, glm::vec3& normal) {
    glm::vec3 q = glm::clamp(point, box.min, box.max);
    glm::vec3 v = point - q;
    float d2 = glm::dot(v, v);
    if (d2 > 0.0f) {
        float d = std::sqrt(d2);
        normal = v / d;
        return d;
    }
    // Inside (or on the surface): the way out is through the nearest face; ties go to the
    // first face in x-, x+, y-, y+, z-, z+ order.
    float best = kInfinity;
    for (int i = 0; i < 3; ++i) {
        float toMin = point[i] - box.min[i];
        float toMax = box.max[i] - point[i];
        if (toMin < best) {
            best = toMin;
            normal = Axis(i, -1.0f);
        }
        if (toMax < best) {
            best = toMax;
            normal = Axis(i, 1.0f);
        }
    }
    return -best;
}

float CapsuleBoxDistance(const Capsule& capsule, const Aabb& box, glm::vec3& normal) {
    return SignedDistanceToBox(capsule.center, StretchY(box, capsule.halfSegment), normal) - capsule.radius;
}

bool CapsuleOverlapsBox(const Capsule& capsule, const Aabb& box) {
    glm::vec3 n;
    return CapsuleBoxDistance(capsule, box, n) < 0.0f;
}

bool CapsulesOverlap(const Capsule& a, const Capsule& b) {
    // Distance between two vertical segments: a's centre against b's segment stretched by a's.
    glm::vec3 h(0.0f, a.halfSegment + b.halfSegment, 0.0f);
    glm::vec3 n;
    return SignedDistanceToBox(a.center, Aabb{b.center - h, b.center + h}, n) < a.radius + b.radius;
}

bool RayBox(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, const Aabb& box,
            float& distance, glm::vec3& normal) {
    if (maxDistance < 0.0f) return false;
    bool inside = true;
    for (int i = 0; i < 3; ++i)
        inside = inside && origin[i] >= box.min[i] && origin[i] <= box.max[i];
    if (inside) {
        distance = 0.0f;
        normal = -direction;
        return true;
    }
    float t;
    int axis;
    if (!SlabEntry(origin, direction * maxDistance, box, t, axis)) return false;
    distance = t * maxDistance;
    normal = Axis(axis, direction[axis] > 0.0f ? -1.0f : 1.0f);
    return true;
}

bool RayCapsule(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                const Capsule& capsule, float& distance, glm::vec3& normal) {
    if (maxDistance < 0.0f) return false;
    glm::vec3 h(0.0f, capsule.halfSegment, 0.0f);
    Aabb segment{capsule.center - h, capsule.center + h};
    glm::vec3 n;
    if (SignedDistanceToBox(origin, segment, n) <= capsule.radius) {
        distance = 0.0f;
        normal = -direction;
        return true;
    }
    float t;
    if (!SweepPointRoundedBox(origin, direction * maxDistance, segment, capsule.radius, t, normal))
        return false;
    distance = t * maxDistance;
    return true;
}

bool SweepPointRoundedBox(const glm::vec3& origin, const glm::vec3& delta, const Aabb& box, float radius,
                          float& t, glm::vec3& normal) {
    glm::vec3 n;
    if (SignedDistanceToBox(origin, box, n) <= radius) {
        if (glm::dot(delta, n) >= 0.0f) return false;
        t = 0.0f;
        normal = n;
        return true;
    }
    // Cheap rejection: the segment must at least cross the box grown by the radius.
    float enter;
    int axis;
    if (!SlabClip(origin, delta, Expand(box, radius), enter, axis)) return false;

    // The rounded box is the union of the box grown along one axis at a time, a cylinder
    // round each edge and a sphere on each corner; the origin is outside all of them, so the
    // first contact is the earliest entry into any one.
    float best = kInfinity;
    for (int a = 0; a < 3; ++a) {
        Aabb slab = box;
        slab.min[a] -= radius;
        slab.max[a] += radius;
        float te;
        int hit;
        if (SlabEntry(origin, delta, slab, te, hit) && te < best) {
            best = te;
            normal = Axis(hit, delta[hit] > 0.0f ? -1.0f : 1.0f);
        }
    }
    const float r2 = radius * radius;
    for (int k = 0; k < 3; ++k) {
        const int i = (k + 1) % 3;
        const int j = (k + 2) % 3;
        const float a = delta[i] * delta[i] + delta[j] * delta[j];
        if (a < kParallel) continue; // moving along the edges: the faces and corners decide
        for (int ci = 0; ci < 2; ++ci) {
            for (int cj = 0; cj < 2; ++cj) {
                const float ei = ci ? box.max[i] : box.min[i];
                const float ej = cj ? box.max[j] : box.min[j];
                const float mi = origin[i] - ei;
                const float mj = origin[j] - ej;
                const float b = mi * delta[i] + mj * delta[j];
                const float c = mi * mi + mj * mj - r2;
                const float disc = b * b - a * c;
                if (disc < 0.0f) continue;
                const float te = (-b - std::sqrt(disc)) / a;
                // A negative entry means the origin is within the infinite cylinder beyond an
                // end of the edge: the corner sphere or a face is met first there.
                if (te < 0.0f || te > 1.0f || te >= best) continue;
                const float pk = origin[k] + te * delta[k];
                if (pk < box.min[k] || pk > box.max[k]) continue;
                glm::vec3 en(0.0f);
                en[i] = origin[i] + te * delta[i] - ei;
                en[j] = origin[j] + te * delta[j] - ej;
                best = te;
                normal = glm::normalize(en);
            }
        }
    }
    const float a = glm::dot(delta, delta);
    for (int corner = 0; corner < 8; ++corner) {
        glm::vec3 c((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                    (corner & 4) ? box.max.z : box.min.z);
        glm::vec3 m = origin - c;
        const float b = glm::dot(m, delta);
        const float cc = glm::dot(m, m) - r2;
        const float disc = b * b - a * cc;
        if (disc < 0.0f) continue;
        const float te = (-b - std::sqrt(disc)) / a;
        if (te < 0.0f || te > 1.0f || te >= best) continue;
        best = te;
        normal = glm::normalize(origin + te * delta - c);
    }
    if (best > 1.0f) return false;
    t = best;
    return true;
}

bool SweepCapsuleBox(const Capsule& capsule, const glm::vec3& delta, const Aabb& box, float& t,
                     glm::vec3& normal) {
    return SweepPointRoundedBox(capsule.center, delta, StretchY(box, capsule.halfSegment), capsule.radius, t,
                                normal);
}

SlideResult CollideAndSlide(const Capsule& capsule, const glm::vec3& displacement,
                            std::span<const Aabb> solids, const SlideSettings& settings) {
    const float r = capsule.radius;
    const float h = capsule.halfSegment;
    const float skin = std::max(settings.skinWidth, 0.0f);
    // Sweeps use the radius grown by the skin, so contact leaves the skin as a gap.
    const float outer = r + skin;
    const int iterations = std::max(settings.maxIterations, 1);
    SlideResult result;
    glm::vec3 pos = capsule.center;

    // Start out of every box: a capsule placed or resized into a box is pushed out the short way.
    for (int pass = 0; pass < iterations; ++pass) {
        bool pushed = false;
        for (const Aabb& box : solids) {
            glm::vec3 n;
            float sd = SignedDistanceToBox(pos, StretchY(box, h), n);
            if (sd < r - kPenetrationSlop) {
                pos += n * (outer - sd);
                Classify(n, settings.minGroundNormalY, result.flags);
                pushed = true;
            }
        }
        if (!pushed) break;
    }

    glm::vec3 remaining = displacement;
    glm::vec3 lastPlane(0.0f);
    bool havePlane = false;
    for (int iter = 0; iter < iterations; ++iter) {
        if (glm::dot(remaining, remaining) < 1e-12f) break;
        float bestT = kInfinity;
        glm::vec3 bestN(0.0f);
        for (const Aabb& box : solids) {
            float t;
            glm::vec3 n;
            if (SweepPointRoundedBox(pos, remaining, StretchY(box, h), outer, t, n) && t < bestT) {
                bestT = t;
                bestN = n;
            }
        }
        if (bestT > 1.0f) {
            pos += remaining;
            remaining = glm::vec3(0.0f);
            break;
        }
        pos += remaining * bestT;
        Classify(bestN, settings.minGroundNormalY, result.flags);
        remaining *= 1.0f - bestT;
        remaining -= bestN * glm::dot(remaining, bestN);
        if (havePlane && glm::dot(remaining, lastPlane) < 0.0f) {
            // Caught between two surfaces: only the line along both is free.
            glm::vec3 crease = glm::cross(lastPlane, bestN);
            float len = glm::length(crease);
            remaining = len < 1e-6f ? glm::vec3(0.0f) : crease * (glm::dot(remaining, crease) / (len * len));
        }
        lastPlane = bestN;
        havePlane = true;
    }
    result.center = pos;

    result.grounded = result.flags.below;
    if (!result.grounded && displacement.y <= 0.0f) {
        // Resting: ground within the skin below counts even when this move did not push into it.
        for (const Aabb& box : solids) {
            glm::vec3 n;
            float gap = SignedDistanceToBox(pos, StretchY(box, h), n) - r;
            if (gap <= 2.0f * skin + kPenetrationSlop && n.y > settings.minGroundNormalY) {
                result.grounded = true;
                break;
            }
        }
    }
    return result;
}

} // namespace engine
