/*
 * Computes world boxes for colliders by sending the corners of a local box through the transform.
 * Both box kinds share TransformBounds; the 2D one passes a box of zero depth.
 */
#include "engine/collider.h"

#include "engine/renderer.h"

namespace engine {

Bounds TransformBounds(const Transform& t, const Bounds& local) {
    Vector3 lo = local.min(), hi = local.max();
    // Starts as a point at the first corner, so the world origin is not drawn into the box.
    Bounds world(t.TransformPoint(lo), Vector3::zero());
    // The bits of i choose high or low per axis: 5 (binary 101) is high x, low y, high z.
    for (int i = 1; i < 8; ++i)
        world.Encapsulate(t.TransformPoint(
            {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}));
    return world;
}

void BoxCollider2D::Awake() {
    if (auto* sr = GetComponent<SpriteRenderer>(); sr && sr->sprite) {
        Vector3 s = sr->sprite->size();
        if (s.x > 0 && s.y > 0) size_ = {s.x, s.y};
    }
}

Bounds BoxCollider2D::bounds() const {
    return TransformBounds(*transform(), Bounds({offset_.x, offset_.y, 0}, {size_.x, size_.y, 0}));
}

bool BoxCollider2D::OverlapPoint(Vector2 p) const {
    Bounds b = bounds();
    Vector3 lo = b.min(), hi = b.max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

Bounds BoxCollider::bounds() const {
    return TransformBounds(*transform(), Bounds(center_, size_));
}

}  // namespace engine
