/*
 * Looks up transforms by name or tag and rewrites single coordinates of a transform. The FindChild
 * lookups hand a small test function to the search templates and pass the outcome through
 * Reported, which logs a miss; FindChildDeep walks by itself and stays silent. The setters read
 * the whole vector, replace one part and write it back.
 */
#include "framework/core/transform_find.h"

namespace pelorim {

namespace {
// Has the shape the search templates expect: the transform itself on a match, null to go on
// searching.
engine::Transform* ByName(engine::Transform* t, const std::string& name) {
    return t->gameObject()->name() == name ? t : nullptr;
}
engine::Transform* ByTag(engine::Transform* t, const std::string& tag) {
    return t->gameObject()->tag() == tag ? t : nullptr;
}
// Passes the result through unchanged, so callers still have to handle null after the error is
// logged.
engine::Transform* Reported(engine::Transform* found, const std::string& what,
                            engine::Transform* root) {
    if (!found)
        LogUtil::LogErrorFormat("Cann't find child transform {0} in {1}", what,
                                root->gameObject()->name());
    return found;
}
}  // namespace

engine::Transform* TransformFind::FindChild_ByTag(engine::Transform* root, const std::string& tag) {
    return Reported(SearchBFS<engine::Transform*>(root, ByTag, tag, nullptr), tag, root);
}

// The root itself can match. If the root's children are A and X, and A has a child X of its own,
// this returns the root's child while FindChild_DFS returns the one under A.
engine::Transform* TransformFind::FindChild_BFS(engine::Transform* root, const std::string& name) {
    return Reported(SearchBFS<engine::Transform*>(root, ByName, name, nullptr), name, root);
}

engine::Transform* TransformFind::FindChild_DFS(engine::Transform* root, const std::string& name) {
    return Reported(SearchDFS<engine::Transform*>(root, ByName, name, nullptr), name, root);
}

// The root must not be null, as its transform is taken before the search; a miss gives null and
// has already been logged.
engine::GameObject* TransformFind::FindChildObject_BFS(engine::GameObject* root,
                                                       const std::string& name) {
    engine::Transform* t = FindChild_BFS(root->transform(), name);
    return t ? t->gameObject() : nullptr;
}

engine::GameObject* TransformFind::FindChildObject_DFS(engine::GameObject* root,
                                                       const std::string& name) {
    engine::Transform* t = FindChild_DFS(root->transform(), name);
    return t ? t->gameObject() : nullptr;
}

// Each child is compared first, then its whole subtree, before the next sibling, so a deep match
// under the first child beats a direct second child.
engine::Transform* TransformFind::FindChildDeep(engine::Transform* root, const std::string& name,
                                                bool includeInactive) {
    if (!includeInactive && !root->gameObject()->activeSelf()) return nullptr;
    for (int i = 0; i < root->childCount(); ++i) {
        engine::Transform* child = root->GetChild(i);
        if (child->gameObject()->name() == name) return child;
        // Passing true limits the activity check to the starting root: inactive objects further
        // down are still searched and can be returned.
        if (engine::Transform* found = FindChildDeep(child, name, true)) return found;
    }
    return nullptr;
}

// Lines the transform up with its parent: no offset, unit scale, no turn. Its place in the world
// then follows from the parent.
void TransformFind::ResetLocal(engine::Transform* t) {
    t->set_localPosition({0, 0, 0});
    t->set_localScale({1, 1, 1});
    t->set_localRotation(engine::Quaternion::identity());
}

// The scale is left as it is.
void TransformFind::SetWorldPose(engine::Transform* t, engine::Vector3 position,
                                 engine::Quaternion rotation) {
    t->set_position(position);
    t->set_rotation(rotation);
}

// The vector read is a local copy, so the change takes effect only through the setter call.
void TransformFind::SetPositionX(engine::Transform* t, float v) {
    auto p = t->position();
    t->set_position({v, p.y, p.z});
}
void TransformFind::SetPositionY(engine::Transform* t, float v) {
    auto p = t->position();
    t->set_position({p.x, v, p.z});
}
void TransformFind::SetPositionZ(engine::Transform* t, float v) {
    auto p = t->position();
    t->set_position({p.x, p.y, v});
}
// Unlike SetPositionX, this moves the transform relative to its parent.
void TransformFind::SetLocalPositionX(engine::Transform* t, float v) {
    auto p = t->localPosition();
    t->set_localPosition({v, p.y, p.z});
}
void TransformFind::SetLocalPositionY(engine::Transform* t, float v) {
    auto p = t->localPosition();
    t->set_localPosition({p.x, v, p.z});
}
void TransformFind::SetLocalPositionZ(engine::Transform* t, float v) {
    auto p = t->localPosition();
    t->set_localPosition({p.x, p.y, v});
}
void TransformFind::SetLocalScaleX(engine::Transform* t, float v) {
    auto s = t->localScale();
    t->set_localScale({v, s.y, s.z});
}
void TransformFind::SetLocalScaleY(engine::Transform* t, float v) {
    auto s = t->localScale();
    t->set_localScale({s.x, v, s.z});
}
void TransformFind::SetLocalScaleZ(engine::Transform* t, float v) {
    auto s = t->localScale();
    t->set_localScale({s.x, s.y, v});
}

// Adds or takes off full turns until the angle fits: -90 gives 270, 725 gives 365 and then 5,
// while 720 stops at 360, not 0. The work grows with the number of turns; 3600 takes nine steps.
float TransformFind::NormalizeAngle(float degrees) {
    while (degrees < 0) degrees += 360;
    while (degrees > 360) degrees -= 360;
    return degrees;
}

// Only the new angle is normalised; the other two go back as they were read.
void TransformFind::SetLocalEulerX(engine::Transform* t, float degrees) {
    auto e = t->localEulerAngles();
    t->set_localEulerAngles({NormalizeAngle(degrees), e.y, e.z});
}
void TransformFind::SetLocalEulerY(engine::Transform* t, float degrees) {
    auto e = t->localEulerAngles();
    t->set_localEulerAngles({e.x, NormalizeAngle(degrees), e.z});
}
void TransformFind::SetLocalEulerZ(engine::Transform* t, float degrees) {
    auto e = t->localEulerAngles();
    t->set_localEulerAngles({e.x, e.y, NormalizeAngle(degrees)});
}
// The angle is passed on as given, so -90 reaches the engine as -90, where SetLocalEulerX would
// send 270.
void TransformFind::SetEulerX(engine::Transform* t, float degrees) {
    auto e = t->eulerAngles();
    t->set_eulerAngles({degrees, e.y, e.z});
}
void TransformFind::SetEulerY(engine::Transform* t, float degrees) {
    auto e = t->eulerAngles();
    t->set_eulerAngles({e.x, degrees, e.z});
}
void TransformFind::SetEulerZ(engine::Transform* t, float degrees) {
    auto e = t->eulerAngles();
    t->set_eulerAngles({e.x, e.y, degrees});
}

}  // namespace pelorim
