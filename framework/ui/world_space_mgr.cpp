/*
 * Builds one holder object for world-space content and parents other objects under it, with null
 * checks at each use of a held reference.
 */
#include "framework/ui/world_space_mgr.h"

#include "framework/core/engine_object_util.h"
#include "framework/core/frame_objects.h"

namespace pelorim {

void WorldSpaceMgr::Init() {
    BaseMonoMgr::Init();
    // A repeated Init keeps the holder already made; a second one would leave the first without an
    // owner to destroy it.
    if (worldSpace_) return;
    engine::GameObject* obj = engine::GameObject::Create(FrameObjectsTable::WorldSpaceName);
    FrameObjects().WorldSpace = obj;
    if (engine::GameObject* root = FrameObjects().FrameRoot.get()) {
        EngineObjectUtil::SetParent(obj, root, false);
    } else {
        engine::DontDestroyOnLoad(obj);
    }
    worldSpace_ = obj;
}

void WorldSpaceMgr::In(engine::GameObject* obj) {
    if (obj) EngineObjectUtil::SetParent(obj, worldSpace_.get(), false);
}

void WorldSpaceMgr::SetWorldMaskActive(bool active) {
    if (engine::GameObject* mask = worldMask_.get()) mask->SetActive(active);
}

void WorldSpaceMgr::OnDestroy() {
    if (engine::GameObject* obj = worldSpace_.get()) engine::Object::Destroy(obj);
    worldSpace_.reset();
}

}  // namespace pelorim
