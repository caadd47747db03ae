// Destroying, copying, tagging and finding engine objects, and small object helpers. "Destroy" is
// always the engine's deferred destruction: the object goes at the end of the frame, or after the
// given delay.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "framework/core/json_record.h"

namespace pelorim {

struct SceneObjectUtil {
    // The engine's copy of the template with its whole subtree; for a component, the copy's
    // component of the same kind.
    static engine::GameObject* Instantiate(const engine::GameObject* original);
    template <class T>
    requires std::is_base_of_v<engine::Component, T>
    static T* Instantiate(const T* original) {
        engine::GameObject* copy = Instantiate(original->gameObject());
        return copy ? copy->GetComponent<T>() : nullptr;
    }
    // Destroys the object when it is alive; nothing otherwise.
    static void Destroy(engine::Object* obj);
    static void Destroy(engine::Object* obj, float delaySeconds);
    static bool HasTag(const engine::GameObject* obj, const std::string& tag);
    static void KeepAcrossScenes(engine::GameObject* obj);
    static int64_t GetInstanceId(const engine::Object* obj);
    static int GetHashCodeOf(const engine::Object* obj);
    // The existing alive component of that kind, else a newly added one.
    template <class T>
    static T* EnsureComponent(engine::GameObject* obj) {
        return obj->GetOrAddComponent<T>();
    }
    template <class T>
    static T* EnsureComponent(engine::Component* component) {
        return EnsureComponent<T>(component->gameObject());
    }
    // Pre-order search from the object itself; the first alive match, or null.
    static engine::GameObject* FindByName(engine::GameObject* obj, const std::string& name);
    static engine::Transform* FindByName(engine::Transform* t, const std::string& name);
    // Appends, in pre-order, every transform whose name is in the list (each time it is met) and
    // stops as soon as the found list is as long as the names list.
    static void CollectByNames(const std::vector<std::string>& names, engine::Transform* t,
                               std::vector<engine::Transform*>& found);
    // Every renderer on the object and its active descendants.
    static void SetSortingOrder(engine::GameObject* obj, int order);
    // A new object named as the sprite, with a sprite renderer showing it.
    static engine::SpriteRenderer* CreateSpriteObject(std::shared_ptr<engine::Sprite> sprite,
                                                      int sortingOrder = 0);
    static engine::GameObject* MakePrimitive(engine::PrimitiveType type);
    // The source's play position in seconds: its position in samples over its clip's sample
    // rate (0 without a clip).
    static float GetPlayTime(const engine::AudioSource* source);
    // Ends the process at once (abort), to test crash reporting.
    [[noreturn]] static void CrashNow() { std::abort(); }
};

struct ObjectUtil {
    // A deep copy made by writing the whole record as JSON and reading it back; a failure is not
    // caught and reaches the caller.
    template <class T>
    static T DeepClone(const T& obj) {
        json::Json j = obj;
        return j.get<T>();
    }
    template <class T>
    static std::weak_ptr<T> MakeWeak(const std::shared_ptr<T>& obj) {
        return obj;
    }
    static std::pair<int, int> MakePair(int a, int b) { return {a, b}; }
};

}  // namespace pelorim
