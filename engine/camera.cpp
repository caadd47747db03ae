/*
 * Converts points between world, viewport and screen space, and builds view frustums for culling
 * tests. World points first go into camera space through the transform's rotation and position,
 * then are divided by the view's half size at their depth; the reverse path multiplies by it.
 * Screen conversions are a separate step through pixelRect, and the world-to-screen functions
 * chain the two. Rays and frustum planes are built from ViewportToWorldPoint, so they follow both
 * projection kinds without code of their own.
 */
#include "engine/camera.h"

#include "engine/application.h"
#include "engine/engine.h"

namespace engine {

namespace {
constexpr float kDeg2Rad = 0.017453292f;

bool IsLive(const Camera* c) {
    return c->enabled() && c->gameObject() && c->gameObject()->activeInHierarchy();
}

// Half the view's height at distance z in front of the camera.
float HalfHeightAt(const Camera& cam, float z) {
    // An orthographic view is equally tall at every depth, so z is ignored; in perspective, a 60
    // degree field at z = 10 gives tan(30) * 10, about 5.77.
    if (cam.orthographic()) return cam.orthographicSize();
    return std::tan(cam.fieldOfView() * 0.5f * kDeg2Rad) * z;
}
}  // namespace

Camera* Camera::main() {
    for (GameObject* g : Engine::Get().AllObjects())
        if (g->tag() == "MainCamera" && g->activeInHierarchy())
            if (auto* c = g->GetComponent<Camera>(); c && c->enabled()) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (GameObject* g : Engine::Get().AllObjects())
        for (Camera* c : g->GetComponents<Camera>())
            if (IsLive(c)) out.push_back(c);
    return out;
}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

float Camera::aspect() const {
    Rect p = pixelRect();
    // A rectangle without height counts as square, which avoids a division by zero.
    return p.height > 0 ? p.width / p.height : 1.0f;
}

Vector3 Camera::ToCameraSpace(Vector3 world) const {
    const Transform* t = transform();
    // Uses only rotation and position, so the transform's scale does not affect the view.
    return t->rotation().Inverse() * (world - t->position());
}

Vector3 Camera::FromCameraSpace(Vector3 local) const {
    const Transform* t = transform();
    return t->rotation() * local + t->position();
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 local = ToCameraSpace(world);
    float halfH = HalfHeightAt(*this, local.z);
    // In perspective the half height is zero at the camera's own depth; the small value keeps the
    // divisions below finite.
    if (std::fabs(halfH) < 1e-6f) halfH = 1e-6f;
    float halfW = halfH * aspect();
    // With orthographic size 5, a point 2.5 above the axis gets y = 0.5 + 2.5 / 10 = 0.75. The
    // depth is passed on unscaled, and a negative z tells the caller that the point is behind the
    // camera.
    return {0.5f + local.x / (2 * halfW), 0.5f + local.y / (2 * halfH), local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    float halfH = HalfHeightAt(*this, vp.z);
    float halfW = halfH * aspect();
    return FromCameraSpace({(vp.x - 0.5f) * 2 * halfW, (vp.y - 0.5f) * 2 * halfH, vp.z});
}

Vector3 Camera::ViewportToScreenPoint(Vector3 vp) const {
    Rect p = pixelRect();
    return {p.x + vp.x * p.width, p.y + vp.y * p.height, vp.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect p = pixelRect();
    return {p.width > 0 ? (s.x - p.x) / p.width : 0, p.height > 0 ? (s.y - p.y) / p.height : 0,
            s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    Vector3 vp = ScreenToViewportPoint(screen);
    // Two points at the same viewport position give the direction: parallel to the view axis in
    // orthographic, spreading out in perspective.
    Vector3 nearPoint = ViewportToWorldPoint({vp.x, vp.y, near_});
    Vector3 farPoint = ViewportToWorldPoint({vp.x, vp.y, far_});
    return {nearPoint, Normalize(farPoint - nearPoint)};
}

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Camera& cam) {
    auto corner = [&](float x, float y, float z) { return cam.ViewportToWorldPoint({x, y, z}); };
    float n = cam.nearClipPlane(), f = cam.farClipPlane();
    // A point in the middle of the view, used below to decide which side of each plane is inside.
    Vector3 centre = cam.ViewportToWorldPoint({0.5f, 0.5f, (n + f) * 0.5f});
    auto plane = [&](Vector3 a, Vector3 b, Vector3 c) {
        Plane p;
        p.normal = Normalize(Cross(b - a, c - a));
        // Chosen so that the plane passes through a.
        p.distance = -Dot(p.normal, a);
        // The corner order alone need not give an inward normal, so a plane that has the centre
        // behind it is flipped; normal and distance must change sign together.
        if (p.GetDistanceToPoint(centre) < 0) {
            p.normal = -p.normal;
            p.distance = -p.distance;
        }
        return p;
    };
    return {plane(corner(0, 0, n), corner(0, 1, n), corner(0, 0, f)),
            plane(corner(1, 0, n), corner(1, 0, f), corner(1, 1, n)),
            plane(corner(0, 0, n), corner(0, 0, f), corner(1, 0, n)),
            plane(corner(0, 1, n), corner(1, 1, n), corner(0, 1, f)),
            plane(corner(0, 0, n), corner(1, 0, n), corner(0, 1, n)),
            plane(corner(0, 0, f), corner(0, 1, f), corner(1, 0, f))};
}

bool GeometryUtility::TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& box) {
    Vector3 lo = box.min(), hi = box.max();
    for (const Plane& p : planes) {
        // Picks the box corner farthest along the normal. If even that one is behind the plane,
        // the whole box is, so one corner per plane is enough. A box outside the view but not
        // wholly behind any single plane still passes.
        Vector3 v{p.normal.x >= 0 ? hi.x : lo.x, p.normal.y >= 0 ? hi.y : lo.y,
                  p.normal.z >= 0 ? hi.z : lo.z};
        if (p.GetDistanceToPoint(v) < 0) return false;
    }
    return true;
}

}  // namespace engine
