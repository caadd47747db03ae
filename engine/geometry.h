// Geometry over the engine's vectors: products, spherical interpolation, axis-aligned boxes,
// planes and rays.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/math.h"

namespace engine {

inline float Dot(Vector3 a, Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vector3 Normalize(Vector3 v) {
    float m = v.Magnitude();
    return m > 1e-5f ? v / m : Vector3::zero();
}
inline Vector3 Min(Vector3 a, Vector3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
inline Vector3 Max(Vector3 a, Vector3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}
// Equal within the engine's vector tolerance (a distance below 1e-5).
inline bool ApproximatelyEqual(Vector3 a, Vector3 b) {
    return (a - b).Magnitude() < 1e-5f;
}

// Spherical interpolation: direction and length both move evenly from a to b; t is clamped to
// [0, 1].
Vector3 Slerp(Vector3 a, Vector3 b, float t);

// An axis-aligned box given by its centre and half size.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    Bounds() = default;
    Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(Vector3 lo, Vector3 hi) {
        extents = (hi - lo) * 0.5f;
        center = lo + extents;
    }
    void Encapsulate(Vector3 p) { SetMinMax(Min(min(), p), Max(max(), p)); }
    void Encapsulate(const Bounds& b) {
        Encapsulate(b.min());
        Encapsulate(b.max());
    }
    bool Contains(Vector3 p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z &&
               p.z <= hi.z;
    }
    bool operator==(const Bounds&) const = default;
};

// A plane: the points p with Dot(normal, p) + distance = 0; the normal points to the inside.
struct Plane {
    Vector3 normal;
    float distance = 0;
    float GetDistanceToPoint(Vector3 p) const { return Dot(normal, p) + distance; }
};

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Vector3 GetPoint(float d) const { return origin + direction * d; }
};

// Distance along the ray to where it enters the box, or a negative value when it misses.
float IntersectRay(const Bounds& box, const Ray& ray);

}  // namespace engine
