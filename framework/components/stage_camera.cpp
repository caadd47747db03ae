/*
 * Finds the camera by its object's name or builds it, so repeated calls share one as long as that
 * object keeps its name and its camera.
 */
#include "framework/components/stage_camera.h"

#include "engine/camera.h"
#include "engine/layers.h"

namespace pelorim {

engine::Camera* StageCamera::Ensure() {
    if (auto* existing = engine::GameObject::Find("Stage Camera"))
        if (auto* cam = existing->GetComponent<engine::Camera>()) return cam;
    auto* obj = engine::GameObject::Create("Stage Camera");
    obj->set_layer(engine::LayerMask::NameToLayer("UI"));
    auto* cam = obj->AddComponent<engine::Camera>();
    cam->set_orthographic(true);
    cam->set_cullingMask(engine::LayerMask::GetMask({"UI"}));
    // Clears depth but not colour, so the UI is drawn over what earlier cameras left.
    cam->set_clearFlags(engine::CameraClearFlags::Depth);
    return cam;
}

}  // namespace pelorim
