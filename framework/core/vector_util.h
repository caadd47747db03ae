// Small vector helpers: Bezier points, conversions from float arrays, 2D geometry tests, and the
// per-frame steering of a transform toward another.
#pragma once

#include <array>
#include <span>

#include "engine/math.h"

namespace engine {
class Transform;
}

namespace pelorim {

class BezierUtil {
  public:
    using Vector3 = engine::Vector3;
    static Vector3 Linear(Vector3 p0, Vector3 p1, float t);
    // p1 is the control point.
    static Vector3 Quadratic(Vector3 p0, Vector3 p1, Vector3 p2, float t);
    static Vector3 Cubic(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t);
};

class VectorUtil {
  public:
    using Vector2 = engine::Vector2;
    using Vector3 = engine::Vector3;
    // Two elements give (a0, a1, 0), three give (a0, a1, a2), any other count the zero vector.
    static Vector3 ToVector3(std::span<const float> values);
    // Two elements give (a0, a1), any other count the zero vector.
    static Vector2 ToVector2(std::span<const float> values);
    static Vector3 ScaleXY(float s) { return {s, s, 1}; }
    static Vector3 ScaleXY(float s, float z) { return {s, s, z}; }
    static Vector2 Uniform2(float s) { return {s, s}; }
    static Vector3 InverseTransformPoint(const engine::Transform* transform, Vector3 point);
};

class GeometryUtil {
  public:
    using Vector2 = engine::Vector2;
    using Vector3 = engine::Vector3;
    static float Cross2D(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
    // Whether p lies strictly inside the quad a, b, c, d (corners in order); an edge is outside.
    static bool IsPointInQuad(Vector2 p, Vector2 a, Vector2 b, Vector2 c, Vector2 d);
    // The same over four 3D corners, z ignored.
    static bool IsPointInQuad(Vector3 p, const std::array<Vector3, 4>& corners);
};

class TransformMotionUtil {
  public:
    using Vector3 = engine::Vector3;
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta);
    // Turns the mover in its z plane so that its up axis points at the target, turns it a further
    // angleOffset degrees, and moves it along its up axis by speed * frame duration.
    static void FaceAndAdvance(engine::Transform* mover, const engine::Transform* target,
                               float speed, float angleOffset);
    // Bends the mover's up axis toward the target, more sharply the closer it is, then moves it
    // along the new up axis by speed * frame duration. A mover on the target does not turn.
    static void HomeTowards(engine::Transform* mover, const engine::Transform* target, float speed);
};

}  // namespace pelorim
