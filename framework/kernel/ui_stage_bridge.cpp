#include "framework/kernel/ui_stage_bridge.h"

#include "engine/camera.h"
#include "engine/layers.h"
#include "framework/kernel/static_state.h"

namespace pelorim {

namespace {

engine::Camera* DefaultStageCamera() {
    // An object of that name without a camera is passed over, and a new object is made.
    if (auto* existing = engine::GameObject::Find("Stage Camera"))
        if (auto* cam = existing->GetComponent<engine::Camera>()) return cam;
    auto* obj = engine::GameObject::Create("Stage Camera");
    obj->set_layer(engine::LayerMask::NameToLayer("UI"));
    auto* cam = obj->AddComponent<engine::Camera>();
    cam->set_orthographic(true);
    cam->set_cullingMask(engine::LayerMask::GetMask({"UI"}));
    // Clears depth only, so the picture drawn by earlier cameras stays beneath the UI.
    cam->set_clearFlags(engine::CameraClearFlags::Depth);
    return cam;
}

engine::Vector2 Identity(engine::Vector2 p) {
    return p;
}

void SetDefaults() {
    UIStageBridge::EnsureStageCamera = DefaultStageCamera;
    UIStageBridge::RootGlobalToLocal = Identity;
    UIStageBridge::RootLocalToGlobal = Identity;
}

// Only registers the reset; the members below get their first values from their own initialisers,
// which run after this one.
const bool g_registered = (StaticState::OnReset(SetDefaults), true);

}  // namespace

std::function<engine::Camera*()> UIStageBridge::EnsureStageCamera = DefaultStageCamera;
std::function<engine::Vector2(engine::Vector2)> UIStageBridge::RootGlobalToLocal = Identity;
std::function<engine::Vector2(engine::Vector2)> UIStageBridge::RootLocalToGlobal = Identity;

}  // namespace pelorim
