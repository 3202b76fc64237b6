#pragma once
// Trigonometry that rounds the same on every CPU and compiler. The C library's float functions
// differ in the last bit between machines (fused multiply-add variants chosen by CPU, or built
// in), and one bit in a rotation is enough to part two runs of the same seed. These functions use
// only + - * / and sqrt, which IEEE rounds exactly everywhere, in double precision (error near
// 1e-16), and round once to float: the same bits on x86-64 and ARM64 with -ffp-contract=off.
// Anything that feeds game state takes its angles from here, never from <cmath> or glm.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::DetMath {

/// sin(x) for x in radians; NaN for an infinite or NaN x.
float Sin(float x);
/// cos(x) for x in radians; NaN for an infinite or NaN x.
float Cos(float x);
/// Sin(x) and Cos(x), bit for bit, reducing the argument once for both.
void SinCos(float x, float& sine, float& cosine);
/// asin(x) in [-pi/2, pi/2]; NaN outside [-1, 1].
float Asin(float x);
/// acos(x) in [0, pi]; NaN outside [-1, 1].
float Acos(float x);
/// The angle of (x, y) in [-pi, pi], with the C library's rules for zeros and infinities.
float Atan2(float y, float x);

/// The rotation of `radians` about the unit vector `axis` (glm::angleAxis, rounded the same
/// everywhere).
glm::quat AngleAxis(float radians, const glm::vec3& axis);
/// Spherical interpolation from a to b at t in [0, 1], taking the short way (b is negated when
/// the two lie on opposite sides); a plain blend when they are nearly equal.
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);

} // namespace engine::DetMath
