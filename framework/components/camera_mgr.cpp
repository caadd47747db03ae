/*
 * Builds the camera hierarchy and answers coordinate questions through it. Init creates the group,
 * then the main camera, then takes in the toolkit's stage camera; the UI camera and the extra
 * world camera exist after their Create methods are called. Cameras sit under roots from MakeRoot,
 * which carry the world position. The point conversions read the main camera without a null check,
 * so they need Init to have run. Two flags, camera active and raycast enabled, together decide the
 * state of the 2D raycaster.
 */
#include "framework/components/camera_mgr.h"

#include "engine/engine.h"
#include "engine/renderer.h"
#include "engine/tween.h"
#include "engine/ui/ui_stage.h"
#include "framework/components/camera_adaptive_mb.h"
#include "framework/components/event_pass_util.h"
#include "framework/components/stage_camera.h"
#include "framework/core/app_paths.h"
#include "framework/core/dispatchers.h"
#include "framework/core/frame_objects.h"
#include "framework/core/framework_tables.h"
#include "framework/core/msg_ids.gen.h"

namespace pelorim {

using engine::Camera;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {
// The layer must be 0 to 31. Shifting an unsigned 1 keeps layer 31 defined; layer 5 gives 32.
int32_t MaskOf(int layer) {
    return static_cast<int32_t>(1u << layer);
}

void FitToDesign(GameObject* obj) {
    obj->AddComponent<CameraAdaptiveMB>()->DoAdaptive(true, ScreenConst().OrthoSize);
}
}  // namespace

void CameraMgr::Init() {
    BaseMgr::Init();
    auto* group = GameObject::Create(FrameObjectsTable::CameraName);
    if (GameObject* root = FrameObjects().FrameRoot.get())
        group->transform()->SetParent(root->transform(), false);
    // Stored before any camera is made, because MakeRoot parents new roots to this group and would
    // leave them at the top level without it.
    cameraGroup_ = group;
    FrameObjects().Camera = group;
    CreateMainCamera();
    AdoptUIToolkitCamera();
}

void CameraMgr::Dispose() {
    BaseMgr::Dispose();
    // A shake or zoom still running must not call back into a manager that is gone.
    if (Camera* cam = mainCamera_.get()) {
        engine::Tweens::Kill(cam->gameObject());
        // The zoom names the camera itself as its target, so it is found by this key and not by
        // the game object.
        engine::Tweens::Kill(cam);
    }
    // Cleared here as well as in the shake's completion callback, since a flag left set would make
    // ShakeMainCamera refuse later calls.
    shaking_ = false;
    // Cameras are not destroyed one by one: their roots are children of the group, the adopted
    // stage camera's root included.
    if (GameObject* group = cameraGroup_.get()) engine::Object::Destroy(group);
    cameraGroup_ = nullptr;
}

engine::Transform* CameraMgr::MakeRoot(const char* name, Vector3 position) {
    auto* root = GameObject::Create(name);
    if (GameObject* group = cameraGroup_.get())
        root->transform()->SetParent(group->transform(), false);
    // Sets the world position after parenting. Done before, the value would be kept as a local
    // offset and shift with the group.
    root->transform()->set_position(position);
    return root->transform();
}

Camera* CameraMgr::BuildCamera(GameObject* obj, int32_t cullingMask) {
    auto* cam = obj->AddComponent<Camera>();
    cam->set_clearFlags(engine::CameraClearFlags::Depth);
    cam->set_backgroundColor(engine::Color::black());
    cam->set_cullingMask(cullingMask);
    // A negative near plane also draws what lies up to 30 units behind the camera. That works for
    // orthographic projection only, which this method does not set; the creators here get it from
    // FitToDesign.
    cam->set_nearClipPlane(-30);
    cam->set_farClipPlane(30);
    cam->set_rect({0, 0, 1, 1});
    cam->set_depth(0);
    cam->set_renderingPath(engine::RenderingPath::UsePlayerSettings);
    cam->set_useOcclusionCulling(false);
    cam->set_allowHDR(false);
    cam->set_allowMSAA(false);
    return cam;
}

void CameraMgr::CreateMainCamera() {
    auto* obj = GameObject::Create("MainCamera");
    obj->set_tag("MainCamera");
    obj->set_layer(LayerIds::Default());
    obj->transform()->set_localPosition(Vector3::zero());
    Camera* cam = BuildCamera(obj, MaskOf(LayerIds::Default()));
    // Replaces the depth-only clear from BuildCamera. This camera draws at depth 0, beneath the
    // stage camera, and has to wipe the previous frame's colours.
    cam->set_clearFlags(engine::CameraClearFlags::SolidColor);
    engine::Transform* root = MakeRoot(MainCameraRootName, WorldConst::FarPosition);
    // Keeps the zero local position, so the camera sits exactly on its root. Shaking moves the
    // camera's local position while the root stays put.
    obj->transform()->SetParent(root, false);
    FitToDesign(obj);
    mainCameraRoot_ = root->gameObject();
    mainCameraObj_ = obj;
    mainCamera_ = cam;
}

void CameraMgr::AdoptUIToolkitCamera() {
    Camera* cam = StageCamera::Ensure();
    // Draws after the main camera's depth 0, so the UI lands on top of the world.
    cam->set_depth(10);
    engine::Transform* root = MakeRoot(StageCameraRootName, WorldConst::FartherPosition);
    cam->transform()->SetParent(root, false);
    stageCameraRoot_ = root->gameObject();
    stageCameraObj_ = cam->gameObject();
    stageCamera_ = cam;
}

Camera* CameraMgr::CreateUICamera() {
    auto* obj = GameObject::Create("UICamera");
    obj->transform()->set_localPosition(Vector3::zero());
    Camera* cam = BuildCamera(obj, MaskOf(LayerIds::UI()));
    cam->set_depth(10);
    engine::Transform* root = MakeRoot(UICameraRootName, WorldConst::FartherPosition);
    obj->transform()->SetParent(root, false);
    FitToDesign(obj);
    uiCameraRoot_ = root->gameObject();
    uiCameraObj_ = obj;
    uiCamera_ = cam;
    return cam;
}

Camera* CameraMgr::CreateOtherCamera(Vector3 position, Vector3 eulerAngles) {
    auto* obj = GameObject::Create("OtherCamera");
    obj->set_layer(LayerIds::Default());
    obj->transform()->set_localPosition(Vector3::zero());
    Camera* cam = BuildCamera(obj, MaskOf(LayerIds::Default()));
    engine::Transform* root = MakeRoot(OtherCameraRootName, position);
    // The angles go on the root, so the camera's own local pose stays neutral.
    root->set_localEulerAngles(eulerAngles);
    obj->transform()->SetParent(root, false);
    FitToDesign(obj);
    otherCameraObj_ = obj;
    otherCamera_ = cam;
    return cam;
}

void CameraMgr::SetMainCameraActive(bool active) {
    mainCameraActive_ = active;
    if (GameObject* obj = mainCameraObj_.get()) obj->SetActive(active);
    if (GameObject* obj = otherCameraObj_.get()) obj->SetActive(active);
    // Taps reach the world only while both the camera and the raycast switch (the UI manager's
    // blocking panels) allow it: a camera shown again under an open dialog keeps them off.
    if (auto* r = raycaster2D_.get())
        EventPassUtil::SetRaycaster2DEnabled(r, active && raycastEnabled_);
    // Sent last, so listeners that query the manager see the new flag and raycaster state.
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::MainCameraActiveChanged, std::any(active));
}

void CameraMgr::SetRaycastEnabled(bool enabled) {
    raycastEnabled_ = enabled;
    if (auto* r = raycaster2D_.get())
        EventPassUtil::SetRaycaster2DEnabled(r, enabled && mainCameraActive_);
    // The 3D raycaster follows this switch alone, whether or not the main camera is active.
    if (auto* r = raycaster3D_.get()) EventPassUtil::SetRaycaster3DEnabled(r, enabled);
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::WorldRaycastChanged, std::any(enabled));
}

Vector2 CameraMgr::WorldToUIPoint(Vector3 world) const {
    // Screen y counts up from the bottom and UI y down from the top: on a 2400-high screen, y 2000
    // becomes 400.
    Vector3 screen = mainCamera_->WorldToScreenPoint(world);
    return engine::ui::UiRoot::inst().GlobalToLocal(
        {screen.x, ScreenConst().ScreenSize.y - screen.y});
}

Vector3 CameraMgr::UIToWorldPoint(Vector2 uiPoint) const {
    Vector2 global = engine::ui::UiRoot::inst().LocalToGlobal(uiPoint);
    // Undoes the same flip. Depth 0 means the camera's own plane, so a point sent through
    // WorldToUIPoint and back keeps x and y but loses its z.
    return mainCamera_->ScreenToWorldPoint({global.x, ScreenConst().ScreenSize.y - global.y, 0});
}

Vector3 CameraMgr::ScreenToWorldPoint(Vector3 screen) const {
    return mainCamera_->ScreenToWorldPoint(screen);
}

Vector2 CameraMgr::ScreenToWorldPoint2D(Vector3 screen) const {
    Vector3 w = ScreenToWorldPoint(screen);
    return {w.x, w.y};
}

Vector3 CameraMgr::WorldToUIViewportPoint(Vector3 world) const {
    // Needs CreateUICamera to have been called; Init does not make this camera.
    return uiCamera_->WorldToViewportPoint(world);
}

Vector3 CameraMgr::ConvertBetweenCameras(const Camera& from, const Camera& to, Vector3 world) {
    // The screen point's z is the distance from the first camera, and it is reused as the distance
    // from the second.
    return to.ScreenToWorldPoint(from.WorldToScreenPoint(world));
}

bool CameraMgr::IsInViewport(const Camera*, Vector3 world) const {
    // The edges count as inside. World points far from the origin carry float rounding into the
    // viewport, so a point on an edge may read a few units in the last place outside.
    constexpr float kEdge = 1e-5f;
    Vector3 vp = mainCamera_->WorldToViewportPoint(world);
    // A viewport x of 1.000005 still counts as inside and 1.0001 does not. Depth is not tested.
    return vp.x >= -kEdge && vp.x <= 1 + kEdge && vp.y >= -kEdge && vp.y <= 1 + kEdge;
}

bool CameraMgr::IsVisible(const Camera& camera, const engine::Renderer& renderer) {
    // Tests the bounding box, not the shape, so a renderer can count as visible when just an empty
    // corner of its box is in view.
    return engine::GeometryUtility::TestPlanesAABB(
        engine::GeometryUtility::CalculateFrustumPlanes(camera), renderer.bounds());
}

float CameraMgr::GetOrthographicSize(const Camera& camera) {
    return camera.orthographicSize();
}

Vector2 CameraMgr::GetOrthographicExtent(const Camera& camera) {
    float size = camera.orthographicSize();
    // These are half extents, as the orthographic size is half the view height: size 6.4 at aspect
    // 0.5625 gives (3.6, 6.4) for a view of 7.2 x 12.8.
    return {size * camera.aspect(), size};
}

void CameraMgr::ShakeMainCamera() {
    Camera* cam = mainCamera_.get();
    // A second shake started midway would record a displaced position as its start and leave the
    // camera there.
    if (shaking_ || !cam) return;
    shaking_ = true;
    engine::Transform* t = cam->transform();
    const Vector3 start = t->localPosition();
    engine::Ref<GameObject> target(cam->gameObject());
    // The stand-in's shake always fades out and does not snap; its swing is regular, so the
    // randomness has nothing to vary.
    engine::Tweens::ShakePosition(t, ShakeDuration, {ShakeStrength, ShakeStrength, ShakeStrength},
                                  ShakeVibrato)
        ->OnComplete([this, target, start] {
            // The flag is cleared even if the camera has been destroyed meanwhile; the position is
            // restored only when it still exists.
            shaking_ = false;
            if (GameObject* g = target.get()) g->transform()->set_localPosition(start);
        });
}

void CameraMgr::ResetMainCameraSize() {
    if (Camera* cam = mainCamera_.get()) cam->set_orthographicSize(ScreenConst().OrthoSize);
}

void CameraMgr::ZoomMainCameraToDesignSize() {
    Camera* cam = mainCamera_.get();
    if (!cam) return;
    engine::Ref<Camera> target(cam);
    // Both callbacks hold a Ref and check it, so a camera destroyed during the zoom is neither
    // read nor written. The zoom starts from whatever size the camera has then.
    engine::Tweens::To([target] { return target ? target->orthographicSize() : 0.0f; },
                       [target](float size) {
                           if (Camera* c = target.get()) c->set_orthographicSize(size);
                       },
                       ScreenConst().OrthoSize, ZoomDuration)
        ->SetEase(engine::Ease::InSine)
        .SetTarget(cam);
}

}  // namespace pelorim
