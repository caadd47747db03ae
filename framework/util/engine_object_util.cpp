/*
 * Both overloads end in the engine's transform call after checking only the parent, so obj must be
 * non-null whenever the parent is alive.
 */
#include "framework/util/engine_object_util.h"

namespace pelorim {

namespace {
bool Alive(const engine::Object* o) {
    return o && !o->IsDestroyed();
}
}  // namespace

void EngineObjectUtil::SetParent(engine::GameObject* obj, engine::GameObject* parent,
                                 bool keepWorld) {
    if (!Alive(parent)) return;
    obj->transform()->SetParent(parent->transform(), keepWorld);
}

void EngineObjectUtil::SetParent(engine::GameObject* obj, engine::Transform* parent,
                                 bool keepWorld) {
    // Null is tested first because the aliveness check reads through parent.
    if (!parent || !Alive(parent->gameObject())) return;
    obj->transform()->SetParent(parent, keepWorld);
}

}  // namespace pelorim
