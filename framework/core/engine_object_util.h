// Placing, layering, naming and walking engine objects; fluent setters on transforms and objects.
// Operations on a null object are the caller's fault and are not guarded, except SetParent (a null
// or destroyed parent changes nothing).
#pragma once

#include <string>

#include "engine/object.h"
#include "engine/raycasters.h"

namespace pelorim {

struct EngineObjectUtil {
    // Re-parents the object's transform under the parent when the parent is alive; otherwise
    // nothing happens. With keepWorld the world placement stays, else the local values stay.
    static void SetParent(engine::GameObject* obj, engine::GameObject* parent,
                          bool keepWorld = false);
    static void SetParent(engine::GameObject* obj, engine::Transform* parent,
                          bool keepWorld = false);
    // Sets the layer (by name) on the object and every active descendant; inactive objects and
    // everything below them keep theirs. An unknown name is an error and changes nothing.
    static void SetLayer(engine::GameObject* obj, const std::string& layerName);
    // The same with the layer number carried in a layer-mask value.
    static void SetLayer(engine::GameObject* obj, int layerMaskValue);
    template <class T>
    static T* GetOrAddComponent(engine::GameObject* obj) {
        return obj->GetOrAddComponent<T>();
    }
    static void DestroyChildren(engine::GameObject* obj);
    // Names from the scene root down to the object joined by "/" ("Root/Panel/Button").
    static std::string GetHierarchyPath(const engine::GameObject* obj);
    // The object's path below the root, or "" when it is not below it (or is the root).
    static std::string GetRelativePath(const engine::GameObject* root,
                                       const engine::GameObject* obj);
};

// Fluent setters on a component's transform; each returns the same component.
struct TransformExt {
    template <class C>
    static C* WithPosition(C* c, engine::Vector3 v) {
        c->transform()->set_position(v);
        return c;
    }
    template <class C>
    static C* WithLocalPosition(C* c, engine::Vector3 v) {
        c->transform()->set_localPosition(v);
        return c;
    }
    template <class C>
    static C* WithLocalScale(C* c, engine::Vector3 v) {
        c->transform()->set_localScale(v);
        return c;
    }
    template <class C>
    static C* WithLocalScale(C* c, float s) {
        return WithLocalScale(c, engine::Vector3{s, s, s});
    }
    template <class C>
    static C* WithRotation(C* c, engine::Quaternion q) {
        c->transform()->set_rotation(q);
        return c;
    }
    template <class C>
    static C* WithLocalRotation(C* c, engine::Quaternion q) {
        c->transform()->set_localRotation(q);
        return c;
    }
    template <class C>
    static C* WithPose(C* c, engine::Vector3 position, engine::Quaternion rotation) {
        c->transform()->set_position(position);
        c->transform()->set_rotation(rotation);
        return c;
    }
    // With keepWorld the world placement stays, else the local values stay.
    template <class C>
    static C* WithParent(C* c, engine::Transform* parent, bool keepWorld = false) {
        c->transform()->SetParent(parent, keepWorld);
        return c;
    }
    template <class C>
    static C* AsFirstSibling(C* c) {
        c->transform()->SetAsFirstSibling();
        return c;
    }
    template <class C>
    static C* AsLastSibling(C* c) {
        c->transform()->SetAsLastSibling();
        return c;
    }
    template <class C>
    static C* WithSiblingIndex(C* c, int index) {
        c->transform()->SetSiblingIndex(index);
        return c;
    }
};

// Fluent operations on an engine object; each returns the object (DestroyAfter returns nothing).
struct EngineObjectExt {
    static engine::GameObject* Show(engine::GameObject* obj);
    static engine::GameObject* Hide(engine::GameObject* obj);
    static engine::GameObject* WithName(engine::GameObject* obj, std::string name);
    static engine::GameObject* WithLayer(engine::GameObject* obj, const std::string& layerName);
    // Every renderer on the object and its active descendants.
    static engine::GameObject* WithSortingLayer(engine::GameObject* obj,
                                                const std::string& sortingLayer);
    static engine::GameObject* WithSortingOrder(engine::GameObject* obj, int order);
    static void DestroyAfter(engine::GameObject* obj, float delaySeconds = 0);
};

struct GraphicExt {
    // Sets the alpha of the UI graphic's colour; red, green and blue stay.
    static void SetAlpha(engine::Graphic* graphic, float alpha) { graphic->color.a = alpha; }
};

}  // namespace pelorim
