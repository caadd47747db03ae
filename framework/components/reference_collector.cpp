/*
 * Resolves the placed entries to their game objects once, in Awake, and answers lookups from the
 * resulting map; entries changed afterwards do not reach it.
 */
#include "framework/components/reference_collector.h"

namespace pelorim::ZephrinPlugin {

engine::GameObject* ReferenceCollectorData::GetGameObject() const {
    engine::Object* o = obj.get();
    if (!o) return nullptr;
    switch (type) {
        case ReferenceCollectorType::GameObject:
        case ReferenceCollectorType::Transform:
            // For these two kinds the reference must be the game object itself; a component fails
            // the cast and gives null.
            return dynamic_cast<engine::GameObject*>(o);
        default: {
            auto* c = dynamic_cast<engine::Component*>(o);
            return c ? c->gameObject() : nullptr;
        }
    }
}

void ReferenceCollectorMB::Awake() {
    for (const auto& entry : data)
        if (engine::GameObject* g = entry.GetGameObject()) keys_[entry.key] = g;
    if (isAutoDestroy) Dispose();
}

engine::GameObject* ReferenceCollectorMB::Get(const std::string& key) const {
    auto it = keys_.find(key);
    return it == keys_.end() ? nullptr : it->second.get();
}

void ReferenceCollectorMB::Dispose() {
    if (IsDestroyed()) return;
    data.clear();
    keys_.clear();
    engine::Object::Destroy(this);
}

}  // namespace pelorim::ZephrinPlugin
