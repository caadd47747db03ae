// A placed list of named references to objects and components, looked up by key.
//
// The key map is built from the placed entries when the component is created; for a key that
// appears twice the later entry wins, and entries whose reference is missing or of another kind
// are left out.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/object.h"

namespace pelorim::ZephrinPlugin {

enum class ReferenceCollectorType : int32_t {
    GameObject = 0,
    Transform = 1,
    Rigidbody = 2,
    BoxCollider = 3,
    Rigidbody2D = 4,
    BoxCollider2D = 5,
    MeshFilter = 6,
    MeshRenderer = 7,
    SpriteRenderer = 8,
    Animator = 9,
    SkeletonAnimation = 10,
};

struct ReferenceCollectorData {
    int32_t index = 0;
    std::string key;
    // The engine object (kind 0), the object whose transform is meant (kind 1), or the
    // component (the other kinds).
    engine::Ref<engine::Object> obj;
    ReferenceCollectorType type = ReferenceCollectorType::GameObject;

    // The engine object the entry stands for, or null when the reference is missing, destroyed
    // or of another kind.
    engine::GameObject* GetGameObject() const;
};

struct ReferenceCollectorKeyComparer {
    bool operator()(const ReferenceCollectorData& a, const ReferenceCollectorData& b) const {
        return a.key < b.key;
    }
};

struct ReferenceCollectorIndexComparer {
    bool operator()(const ReferenceCollectorData& a, const ReferenceCollectorData& b) const {
        return a.index < b.index;
    }
};

class ReferenceCollectorMB : public engine::Component {
  public:
    bool isAutoDestroy = false;
    std::vector<ReferenceCollectorData> data;

    // Builds the key map; with isAutoDestroy, disposes of itself at once.
    void Awake() override;
    engine::GameObject* Get(const std::string& key) const;
    template <class T>
    T* Get(const std::string& key) const {
        return dynamic_cast<T*>(Get(key));
    }
    // Forgets the entries and the map and destroys the component (while it is alive).
    void Dispose();

  private:
    std::map<std::string, engine::Ref<engine::GameObject>> keys_;
};

}  // namespace pelorim::ZephrinPlugin
