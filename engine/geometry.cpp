/*
 * Holds the two geometry routines too long for the header: turning one vector into another, and
 * finding where a ray meets a box.
 */
#include "engine/geometry.h"

#include <limits>

namespace engine {

Vector3 Slerp(Vector3 a, Vector3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float la = a.Magnitude(), lb = b.Magnitude();
    // A near-zero vector has no usable direction, so the blend is linear.
    if (la < 1e-6f || lb < 1e-6f) return Vector3::Lerp(a, b, t);
    Vector3 na = a / la, nb = b / lb;
    float cosAngle = std::clamp(Dot(na, nb), -1.0f, 1.0f);
    float angle = std::acos(cosAngle);
    // Length is blended apart from direction. From (2,0,0) to (0,4,0) at t = 0.5, the length is 3
    // and the direction about (0.71,0.71,0).
    float len = la + (lb - la) * t;
    if (angle < 1e-4f) return Normalize(Vector3::Lerp(na, nb, t)) * len;
    Vector3 dir;
    // Tiny angles have already returned, so a tiny sine here means nearly half a turn, where
    // dividing by it would blow up.
    if (std::sin(angle) < 1e-4f) {
        // Opposite directions: turn about any axis at right angles to a.
        Vector3 axis =
            Normalize(Cross(na, std::fabs(na.x) < 0.9f ? Vector3{1, 0, 0} : Vector3{0, 1, 0}));
        Vector3 perp = Cross(axis, na);
        float th = angle * t;
        dir = na * std::cos(th) + perp * std::sin(th);
    } else {
        float s = std::sin(angle);
        dir = na * (std::sin((1 - t) * angle) / s) + nb * (std::sin(t * angle) / s);
    }
    return dir * len;
}

float IntersectRay(const Bounds& box, const Ray& ray) {
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = std::numeric_limits<float>::infinity();
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const Vector3 lo3 = box.min(), hi3 = box.max();
    const float lo[3] = {lo3.x, lo3.y, lo3.z};
    const float hi[3] = {hi3.x, hi3.y, hi3.z};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-8f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return -1;
            continue;
        }
        // Entry and exit distances for this pair of faces; the ray is inside the box only where
        // all three intervals overlap. From (-5,0,0) along +x, a box spanning -1 to 1 gives 4 and
        // 6, so the answer is 4.
        float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return -1;
    }
    if (tmax < 0) return -1;
    // An origin inside the box has a negative entry distance, which becomes 0.
    return std::max(tmin, 0.0f);
}

}  // namespace engine
