// The object tree: named engine objects with a transform and components.
//
// The engine owns every object (roots belong to the engine, children to their parent) and every
// component (to its object). Everybody else keeps raw pointers only within a call, and Ref<T> for
// anything longer: a Ref reads as null once its target is destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/math.h"

namespace engine {

class GameObject;
class Component;
class Engine;

class Object : public std::enable_shared_from_this<Object> {
  public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    bool IsDestroyed() const { return destroyed_; }
    int64_t GetInstanceID() const { return id_; }

    // Destroys at the end of the current frame (or after `delay` seconds of scaled time).
    static void Destroy(Object* obj, float delay = 0.0f);
    static void DestroyImmediate(Object* obj);

  protected:
    Object();
    explicit Object(std::string name);
    friend class Engine;
    friend class GameObject;
    std::string name_;
    bool destroyed_ = false;
    bool destroyPending_ = false;
    int64_t id_;
};

// A weak handle. Reads as null once the object has been destroyed, like the engine's "null".
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) {
            weak_ = static_cast<const Object*>(p)->weak_from_this();
            raw_ = p;
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    T* get() const {
        if (!raw_) return nullptr;
        auto locked = weak_.lock();
        if (!locked || locked->IsDestroyed()) return nullptr;
        return raw_;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() {
        weak_.reset();
        raw_ = nullptr;
    }

  private:
    std::weak_ptr<const Object> weak_;
    T* raw_ = nullptr;
};

class Transform {
  public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const;
    // Reparents; with worldPositionStays the world placement is kept, else the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    Vector3 localPosition() const { return localPosition_; }
    void set_localPosition(Vector3 v) { localPosition_ = v; }
    Quaternion localRotation() const { return localRotation_; }
    void set_localRotation(Quaternion q) { localRotation_ = q; }
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void set_localEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e); }
    Vector3 localScale() const { return localScale_; }
    void set_localScale(Vector3 v) { localScale_ = v; }

    Vector3 position() const;
    void set_position(Vector3 world);
    Quaternion rotation() const;
    void set_rotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void set_eulerAngles(Vector3 e) { set_rotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    int childCount() const;
    Transform* GetChild(int index) const;
    // Path of direct child names separated by "/" ("a/b"); null when absent.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;

  private:
    friend class GameObject;
    GameObject* owner_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
};

class Component : public Object {
  public:
    GameObject* gameObject() const { return owner_; }
    Transform* transform() const;
    // The name of the component is the name of its object.
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Hooks called by the engine. An exception escaping a hook is logged; the frame goes on.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    // Immediate-mode GUI pass, once a frame after LateUpdate (see engine/gui.h).
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

    // Copy for Instantiate; components that cannot be copied return null and are left out.
    virtual std::shared_ptr<Component> Clone() const { return nullptr; }

  protected:
    Component() = default;

  private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;
};

// Helper for components that can be copied by Instantiate: derive from Cloneable<Self, Base>.
template <class Self, class Base = Component>
class Cloneable : public Base {
  public:
    using Base::Base;
    std::shared_ptr<Component> Clone() const override {
        return std::make_shared<Self>(static_cast<const Self&>(*this));
    }

  protected:
    Cloneable() = default;
    Cloneable(const Cloneable&) : Base() {}
};

class GameObject : public Object {
  public:
    // Creates a root object in the active scene of the current engine.
    static GameObject* Create(std::string name = "GameObject");
    // An object outside every scene, held by its owner (the resource store keeps loaded templates
    // so): never updated, and components added to it or below it get no hooks until an
    // instance is made of it.
    static std::shared_ptr<GameObject> CreateTemplate(std::string name);
    // The object or one of its parents was made by CreateTemplate.
    bool isTemplate() const;
    // First active object with that name anywhere in the tree, or null.
    static GameObject* Find(std::string_view name);
    // Deep copy of the object and its children; the copy's name gets " (Clone)"-less "(Clone)".
    static GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                                   bool worldPositionStays = false);

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool on);

    int layer() const { return layer_; }
    void set_layer(int l) { layer_ = l; }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string t) { tag_ = std::move(t); }
    // The scene the object's root belongs to ("DontDestroyOnLoad" once kept).
    const std::string& scene() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->IsDestroyed())
                if (auto p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->IsDestroyed())
                if (auto p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    template <class T>
    T* GetOrAddComponent() {
        if (auto p = GetComponent<T>()) return p;
        return AddComponent<T>();
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy())
            if (auto p = GetComponent<T>()) return p;
        for (auto& ch : children_)
            if (auto p = ch->GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (auto p = g->GetComponent<T>()) return p;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
    GameObject* parent() const { return parent_; }

    ~GameObject() override;

  private:
    friend class Engine;
    friend class Transform;
    friend class Object;
    friend void DontDestroyOnLoad(GameObject*);
    explicit GameObject(std::string name);
    void AttachComponent(std::shared_ptr<Component> c);
    void PropagateActive(bool wasActive);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto p : GetComponents<T>()) out.push_back(p);
        for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }

    Transform transform_{this};
    bool activeSelf_ = true;
    int layer_ = 0;
    std::string tag_ = "Untagged";
    std::string scene_;
    bool template_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}

// Marks an object's root to survive scene loads.
void DontDestroyOnLoad(GameObject* obj);

// The plain type name of a class ("UIMgr" for a class UIMgr in any namespace).
std::string TypeName(const std::type_info& type);
template <class T>
std::string TypeName() {
    return TypeName(typeid(T));
}
// The dynamic type's plain name.
template <class T>
std::string TypeNameOf(const T& obj) {
    return TypeName(typeid(obj));
}

}  // namespace engine
