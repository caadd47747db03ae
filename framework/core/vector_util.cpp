/*
 * Static functions over vectors and transforms that keep no state between calls. The unnamed
 * helpers build on one another: Perpendicular and AxisAngle serve both FromToRotation and
 * SlerpVectors, which HomeTowards chains to bend a heading in 3D, while FaceAndAdvance works from
 * one angle about z. Both steering functions set the rotation before the position and scale the
 * step by the frame duration.
 */
#include "framework/core/vector_util.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/geometry.h"
#include "framework/core/math_util.h"

namespace pelorim {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

// Any unit vector at right angles to v.
Vector3 Perpendicular(Vector3 v) {
    // v must not be zero. If it is parallel to Right the cross product vanishes, so Forward is
    // crossed instead; the limit applies to the squared length.
    Vector3 c = engine::Cross(v, MathUtil::Right);
    if (engine::Dot(c, c) < 1e-12f) c = engine::Cross(v, MathUtil::Forward);
    return c / c.Magnitude();
}

Quaternion AxisAngle(Vector3 unitAxis, float radians) {
    float s = std::sin(radians * 0.5f);
    return {unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(radians * 0.5f)};
}

// The rotation that turns direction `from` onto direction `to`.
Quaternion FromToRotation(Vector3 from, Vector3 to) {
    float lengths = from.Magnitude() * to.Magnitude();
    if (lengths == 0.0f) return Quaternion::identity();
    float dot = engine::Dot(from, to);
    // Opposite directions make both the cross product and lengths + dot vanish, leaving nothing to
    // normalise, so this takes a half turn about a perpendicular axis.
    if (dot <= -0.999999f * lengths) return AxisAngle(Perpendicular(from), MathUtil::PI);
    Vector3 c = engine::Cross(from, to);
    // The half-angle quaternion times a common factor that the division by n removes, so the
    // inputs need not be unit vectors. Unit vectors at 90 degrees give w = 1 and n = 1.414, so w /
    // n = 0.707, the cosine of 45 degrees.
    Quaternion q{c.x, c.y, c.z, lengths + dot};
    float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// Spherical interpolation of directions with the lengths interpolated linearly; t in [0, 1].
Vector3 SlerpVectors(Vector3 a, Vector3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float la = a.Magnitude(), lb = b.Magnitude();
    if (la == 0.0f || lb == 0.0f) return Vector3::Lerp(a, b, t);
    Vector3 na = a / la, nb = b / lb;
    // Rounding can push the dot product just past 1, where acos would give NaN.
    float omega = std::acos(std::clamp(engine::Dot(na, nb), -1.0f, 1.0f));
    float length = la + (lb - la) * t;
    if (omega < 1e-5f) return Vector3::Lerp(na, nb, t) * length;
    Vector3 axis =
        std::sin(omega) < 1e-5f ? Perpendicular(na) : engine::Cross(na, nb) / std::sin(omega);
    return AxisAngle(axis, omega * t) * na * length;
}

}  // namespace

Vector3 BezierUtil::Linear(Vector3 p0, Vector3 p1, float t) {
    return p0 * (1 - t) + p1 * t;
}

Vector3 BezierUtil::Quadratic(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
    float u = 1 - t;
    return p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t);
}

Vector3 BezierUtil::Cubic(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    float u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

Vector3 VectorUtil::ToVector3(std::span<const float> values) {
    if (values.size() == 2) return {values[0], values[1], 0};
    if (values.size() == 3) return {values[0], values[1], values[2]};
    return Vector3::zero();
}

Vector2 VectorUtil::ToVector2(std::span<const float> values) {
    if (values.size() == 2) return {values[0], values[1]};
    return {};
}

Vector3 VectorUtil::InverseTransformPoint(const engine::Transform* transform, Vector3 point) {
    return transform->InverseTransformPoint(point);
}

bool GeometryUtil::IsPointInQuad(Vector2 p, Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    // Each product compares the side of p against two opposite edges, so either winding works. In
    // the square (0,0), (1,0), (1,1), (0,1), the point (1.5, 0.5) gives 1.5 * -0.5 in the first
    // product and is rejected.
    return Cross2D(d - a, d - p) * Cross2D(b - c, b - p) > 0 &&
           Cross2D(a - b, a - p) * Cross2D(c - d, c - p) > 0;
}

bool GeometryUtil::IsPointInQuad(Vector3 p, const std::array<Vector3, 4>& corners) {
    return IsPointInQuad(Vector2(p), Vector2(corners[0]), Vector2(corners[1]), Vector2(corners[2]),
                         Vector2(corners[3]));
}

Vector3 TransformMotionUtil::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    return MathUtil::MoveTowards(current, target, maxDelta);
}

void TransformMotionUtil::FaceAndAdvance(engine::Transform* mover, const engine::Transform* target,
                                         float speed, float angleOffset) {
    Vector3 d = target->position() - mover->position();
    // atan2 with x first measures the angle clockwise from up, while a z rotation turns the other
    // way, hence 360 minus it. A target straight to the right gives 90, so 270 degrees.
    Quaternion facing = Quaternion::Euler(0, 0, 360.0f - std::atan2(d.x, d.y) * 57.29578f);
    Quaternion turned = facing * Quaternion::Euler(0, 0, angleOffset);
    mover->set_rotation(turned);
    mover->set_position(mover->position() +
                        turned * MathUtil::Up * (speed * engine::Time::deltaTime()));
}

void TransformMotionUtil::HomeTowards(engine::Transform* mover, const engine::Transform* target,
                                      float speed) {
    Vector3 d = target->position() - mover->position();
    float distance = d.Magnitude();
    Vector3 up = mover->rotation() * MathUtil::Up;
    if (distance > 0) {
        // The share of the turn is 0.5 / distance: a quarter at distance 2, and the whole turn at
        // 0.5 or less, where SlerpVectors clamps it to 1. The result's length lies between 1 and
        // the distance, so it is normalised before it scales the step.
        up = SlerpVectors(up, d, 0.5f / distance);
        mover->set_rotation(FromToRotation(MathUtil::Up, up));
        up = up / up.Magnitude();
    }
    mover->set_position(mover->position() + up * (speed * engine::Time::deltaTime()));
}

}  // namespace pelorim
