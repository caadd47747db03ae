/*
 * Keeps the active platform object and its scene object in one state record per engine. Init fills
 * the record, and the getters only read it, so their pointers are borrowed and stay owned by the
 * record or the engine.
 */
#include "game/platform/platform_os.h"

#include "framework/core/engine_object_util.h"
#include "framework/core/engine_state.h"
#include "framework/core/frame_objects.h"
#include "framework/core/log_util.h"

namespace pelorim {

namespace {
struct PlatformOSState {
    std::shared_ptr<BasePlatformOS> instance{};
    PlatformKind kind = PlatformKind::None;
    engine::Ref<engine::GameObject> object{};
    engine::Ref<PlatformOSCallBackApi> callBackApi{};
};
PlatformOSState& State() {
    return PerEngine<PlatformOSState>();
}
}  // namespace

void PlatformOSMgr::Init(std::shared_ptr<BasePlatformOS> os) {
    Dispose();
    LogUtil::Log("[PlatformOS]Init");
    PlatformOSState& state = State();
    engine::GameObject* obj = engine::GameObject::Create(FrameObjectsTable::PlatformOSName);
    FrameObjects().PlatformOS = obj;
    EngineObjectUtil::SetParent(obj, FrameObjects().FrameRoot.get(), false);
    state.object = obj;
    state.callBackApi = obj->AddComponent<PlatformOSCallBackApi>();
    // A null `os` falls back to Android, so after Init the instance is set and its kind can be
    // read without a test.
    state.instance = os ? std::move(os) : std::make_shared<AndroidPlatformOS>();
    // The kind is copied out of the object, so GetPlatformKind never has to touch the instance;
    // until the first Init it answers None.
    state.kind = state.instance->Kind();
}

void PlatformOSMgr::Dispose() {
    State().instance.reset();
}

PlatformKind PlatformOSMgr::GetPlatformKind() {
    return State().kind;
}

BasePlatformOS* PlatformOSMgr::Instance() {
    return State().instance.get();
}

PlatformOSCallBackApi* PlatformOSMgr::CallBackApi() {
    return State().callBackApi.get();
}

engine::GameObject* PlatformOSMgr::OSObject() {
    return State().object.get();
}

}  // namespace pelorim
