/*
 * Measures the renderers under a root with the root put at the origin, so that world bounds read
 * as offsets from it. Centring and collider building share that measurement but differ in when
 * they put the root back: before the children move, or after the box is set. The follow steps
 * stand apart and share one running progress.
 */
#include "framework/components/plugin_tools.h"

#include <algorithm>

#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/renderer.h"

namespace pelorim::ZephrinPlugin {

using engine::Bounds;
using engine::Vector3;

namespace {

// The root's placement, noted and put back around work done with the root at the origin.
struct Placement {
    explicit Placement(engine::Transform* t)
        : t(t), position(t->position()), rotation(t->rotation()), scale(t->localScale()) {
        t->set_position(Vector3::zero());
        t->set_rotation(engine::Quaternion::identity());
        t->set_localScale(Vector3::one());
    }
    void Restore() const {
        t->set_position(position);
        t->set_rotation(rotation);
        t->set_localScale(scale);
    }
    engine::Transform* t;
    Vector3 position;
    engine::Quaternion rotation;
    Vector3 scale;
};

int CountActiveTree(const engine::GameObject* g) {
    if (!g->activeInHierarchy()) return 0;
    int n = 1;
    for (auto& child : g->children()) n += CountActiveTree(child.get());
    return n;
}

// The renderers' combined bounds, grown from a seed: the sum of their centres over the number of
// objects in the tree (not of renderers).
Bounds RendererBounds(engine::GameObject* root) {
    auto renderers = root->GetComponentsInChildren<engine::Renderer>();
    Vector3 sum;
    for (auto* r : renderers) sum += r->bounds().center;
    // An inactive root counts 0 objects; the floor of 1 keeps the division defined.
    const int count = std::max(1, CountActiveTree(root));
    Bounds bounds(sum / static_cast<float>(count), Vector3::zero());
    for (auto* r : renderers) bounds.Encapsulate(r->bounds());
    return bounds;
}

}  // namespace

void CenterRootPosSubObj::Center(engine::GameObject* root) {
    if (!root) return;
    Placement placement(root->transform());
    const Bounds bounds = RendererBounds(root);
    placement.Restore();
    engine::Transform* t = root->transform();
    // The children step back by the centre before the root steps forward and carries them along:
    // with a centre x of 2, a child at 5 goes to 3 and returns to 5.
    for (int i = 0; i < t->childCount(); ++i) {
        engine::Transform* child = t->GetChild(i);
        child->set_position(child->position() - bounds.center);
    }
    t->set_position(t->position() + bounds.center);
}

void CombineSubCollider::Combine(engine::GameObject* root) {
    if (!root) return;
    Placement placement(root->transform());
    for (auto* c : root->GetComponentsInChildren<engine::Collider>())
        engine::Object::DestroyImmediate(c);
    const Bounds bounds = RendererBounds(root);
    auto* box = root->AddComponent<engine::BoxCollider>();
    // Set before Restore: the bounds were measured with the root unrotated at the origin, and the
    // box keeps them as local values.
    box->set_center(bounds.center - root->transform()->position());
    box->set_size(bounds.size());
    placement.Restore();
}

void SmoothFollow::Advance(float duration) {
    // At 0.02 s a frame and a duration of 0.5 this adds 0.04, so 25 steps complete the motion; a
    // zero or negative duration completes it in one.
    progress_ += duration > 0 ? engine::Time::deltaTime() / duration : 1;
}

Vector3 SmoothFollow::LerpStep(Vector3 from, Vector3 to, float duration) {
    Advance(duration);
    return Vector3::Lerp(from, to, std::clamp(progress_, 0.0f, 1.0f));
}

Vector3 SmoothFollow::LerpStepUnclamped(Vector3 from, Vector3 to, float duration) {
    Advance(duration);
    // At progress 1.1 this lands a tenth of the way beyond `to`.
    return from + (to - from) * progress_;
}

}  // namespace pelorim::ZephrinPlugin
