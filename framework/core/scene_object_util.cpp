/*
 * Thin helpers over the engine's objects: most pass straight on to one engine call, while the
 * searches walk the transform tree recursively, parent before children. Apart from Destroy, the
 * helpers here that take an object or transform use it without a null check.
 */
#include "framework/core/scene_object_util.h"

#include <algorithm>
#include <functional>

namespace pelorim {

engine::GameObject* SceneObjectUtil::Instantiate(const engine::GameObject* original) {
    return engine::GameObject::Instantiate(original);
}

void SceneObjectUtil::Destroy(engine::Object* obj) {
    Destroy(obj, 0.0f);
}

void SceneObjectUtil::Destroy(engine::Object* obj, float delaySeconds) {
    if (!obj || obj->IsDestroyed()) return;
    engine::Object::Destroy(obj, delaySeconds);
}

bool SceneObjectUtil::HasTag(const engine::GameObject* obj, const std::string& tag) {
    return obj->tag() == tag;
}

void SceneObjectUtil::KeepAcrossScenes(engine::GameObject* obj) {
    engine::DontDestroyOnLoad(obj);
}

int64_t SceneObjectUtil::GetInstanceId(const engine::Object* obj) {
    return obj->GetInstanceID();
}

int SceneObjectUtil::GetHashCodeOf(const engine::Object* obj) {
    // Hashes the address and narrows the result to int, so two different objects may share a
    // value.
    return static_cast<int>(std::hash<const void*>{}(obj));
}

engine::GameObject* SceneObjectUtil::FindByName(engine::GameObject* obj, const std::string& name) {
    engine::Transform* t = FindByName(obj->transform(), name);
    return t ? t->gameObject() : nullptr;
}

engine::Transform* SceneObjectUtil::FindByName(engine::Transform* t, const std::string& name) {
    if (t->gameObject()->name() == name) return t;
    for (int i = 0; i < t->childCount(); ++i) {
        engine::Transform* found = FindByName(t->GetChild(i), name);
        // A destroyed match coming back from a child's subtree is passed over, and the search goes
        // on with the next child.
        if (found && !found->gameObject()->IsDestroyed()) return found;
    }
    return nullptr;
}

void SceneObjectUtil::CollectByNames(const std::vector<std::string>& names, engine::Transform* t,
                                     std::vector<engine::Transform*>& found) {
    // Repeated names count toward the limit: for the names A and B, an A with a child also named A
    // fills the list before a B is looked for.
    if (std::find(names.begin(), names.end(), t->gameObject()->name()) != names.end())
        found.push_back(t);
    if (found.size() == names.size()) return;
    for (int i = 0; i < t->childCount(); ++i) {
        CollectByNames(names, t->GetChild(i), found);
        // Checked again before the next child, which could otherwise append itself first and take
        // the list past the length that the equality test waits for.
        if (found.size() == names.size()) return;
    }
}

void SceneObjectUtil::SetSortingOrder(engine::GameObject* obj, int order) {
    for (auto* r : obj->GetComponentsInChildren<engine::Renderer>()) r->sortingOrder = order;
}

engine::SpriteRenderer* SceneObjectUtil::CreateSpriteObject(std::shared_ptr<engine::Sprite> sprite,
                                                            int sortingOrder) {
    // The name is read here, before the pointer is moved into the renderer; a null sprite gives an
    // object with an empty name.
    engine::GameObject* obj = engine::GameObject::Create(sprite ? sprite->name : std::string());
    auto* renderer = obj->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = std::move(sprite);
    renderer->sortingOrder = sortingOrder;
    return renderer;
}

engine::GameObject* SceneObjectUtil::MakePrimitive(engine::PrimitiveType type) {
    return engine::CreatePrimitive(type);
}

float SceneObjectUtil::GetPlayTime(const engine::AudioSource* source) {
    const auto& clip = source->clip();
    // A rate of zero or less is answered with 0, which keeps the division below from dividing by
    // zero.
    if (!clip || clip->frequency <= 0) return 0;
    // Both sides become float first to keep the fraction: 22050 samples at 44100 per second give
    // 0.5, where integer division would give 0.
    return static_cast<float>(source->timeSamples()) / static_cast<float>(clip->frequency);
}

}  // namespace pelorim
