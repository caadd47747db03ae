/*
 * Both overloads meet in the delayed one, whose guard turns null or already destroyed objects into
 * a no-op.
 */
#include "framework/util/scene_object_util.h"

namespace pelorim {

void SceneObjectUtil::Destroy(engine::Object* obj) {
    Destroy(obj, 0.0f);
}

void SceneObjectUtil::Destroy(engine::Object* obj, float delaySeconds) {
    if (!obj || obj->IsDestroyed()) return;
    engine::Object::Destroy(obj, delaySeconds);
}

}  // namespace pelorim
