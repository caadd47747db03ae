/*
 * Wraps common changes to engine objects, such as parenting, layers, names and removal, and builds
 * slash-joined paths from object names. The fluent functions make the change, partly through
 * EngineObjectUtil and SceneObjectUtil, and hand the same pointer back for chaining. Nothing is
 * cached here: paths and layers are worked out from the live hierarchy on each call.
 */
#include "framework/core/engine_object_util.h"

#include "engine/layers.h"
#include "engine/renderer.h"
#include "framework/core/log_util.h"
#include "framework/core/scene_object_util.h"

namespace pelorim {

namespace {
// A destroyed object can still be reached through a non-null pointer, so both tests are needed,
// the null test first.
bool Alive(const engine::Object* o) {
    return o && !o->IsDestroyed();
}

// Works depth-first. The starting object gets the layer even when it is inactive itself;
// activeSelf is tested only on children, and an inactive one ends the walk along its branch.
void SetLayerDeep(engine::GameObject* obj, int layer) {
    obj->set_layer(layer);
    for (auto& child : obj->children())
        if (child->activeSelf()) SetLayerDeep(child.get(), layer);
}
}  // namespace

void EngineObjectUtil::SetParent(engine::GameObject* obj, engine::GameObject* parent,
                                 bool keepWorld) {
    if (!Alive(parent)) return;
    obj->transform()->SetParent(parent->transform(), keepWorld);
}

void EngineObjectUtil::SetParent(engine::GameObject* obj, engine::Transform* parent,
                                 bool keepWorld) {
    if (!parent || !Alive(parent->gameObject())) return;
    obj->transform()->SetParent(parent, keepWorld);
}

void EngineObjectUtil::SetLayer(engine::GameObject* obj, const std::string& layerName) {
    int layer = engine::LayerMask::NameToLayer(layerName);
    if (layer < 0) {
        LogUtil::LogError("[EngineObjectUtil]No layer named " + layerName);
        return;
    }
    SetLayerDeep(obj, layer);
}

void EngineObjectUtil::SetLayer(engine::GameObject* obj, int layerMaskValue) {
    // Takes a layer number, not a bit mask: layer 5 is passed as 5, while its mask 32 is out of
    // range, so it is logged and changes nothing.
    if (layerMaskValue < 0 || layerMaskValue > 31) {
        LogUtil::LogError("[EngineObjectUtil]No layer numbered " + std::to_string(layerMaskValue));
        return;
    }
    SetLayerDeep(obj, layerMaskValue);
}

void EngineObjectUtil::DestroyChildren(engine::GameObject* obj) {
    for (auto& child : obj->children()) SceneObjectUtil::Destroy(child.get());
}

std::string EngineObjectUtil::GetHierarchyPath(const engine::GameObject* obj) {
    std::string path = obj->name();
    for (const engine::GameObject* p = obj->parent(); p; p = p->parent())
        path = p->name() + "/" + path;
    return path;
}

std::string EngineObjectUtil::GetRelativePath(const engine::GameObject* root,
                                              const engine::GameObject* obj) {
    // The trailing slash makes the match end at a whole name, so "Root/Panel2" does not count as
    // below "Root/Panel". For "Root/Panel/Button" the result is "Button"; the root's own path
    // lacks the slash and gives the empty text.
    std::string rootPath = GetHierarchyPath(root) + "/";
    std::string path = GetHierarchyPath(obj);
    return path.rfind(rootPath, 0) == 0 ? path.substr(rootPath.size()) : std::string();
}

engine::GameObject* EngineObjectExt::Show(engine::GameObject* obj) {
    obj->SetActive(true);
    return obj;
}

engine::GameObject* EngineObjectExt::Hide(engine::GameObject* obj) {
    obj->SetActive(false);
    return obj;
}

engine::GameObject* EngineObjectExt::WithName(engine::GameObject* obj, std::string name) {
    obj->set_name(std::move(name));
    return obj;
}

engine::GameObject* EngineObjectExt::WithLayer(engine::GameObject* obj,
                                               const std::string& layerName) {
    EngineObjectUtil::SetLayer(obj, layerName);
    return obj;
}

engine::GameObject* EngineObjectExt::WithSortingLayer(engine::GameObject* obj,
                                                      const std::string& sortingLayer) {
    for (auto* r : obj->GetComponentsInChildren<engine::Renderer>())
        r->sortingLayerName = sortingLayer;
    return obj;
}

engine::GameObject* EngineObjectExt::WithSortingOrder(engine::GameObject* obj, int order) {
    SceneObjectUtil::SetSortingOrder(obj, order);
    return obj;
}

void EngineObjectExt::DestroyAfter(engine::GameObject* obj, float delaySeconds) {
    SceneObjectUtil::Destroy(obj, delaySeconds);
}

}  // namespace pelorim
