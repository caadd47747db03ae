#include "framework/kernel/camera_mgr.h"

#include <cmath>
#include <numbers>

#include "engine/engine.h"
#include "engine/renderer.h"
#include "framework/kernel/app_paths.h"
#include "framework/kernel/dispatchers.h"
#include "framework/kernel/frame_objects.h"
#include "framework/kernel/framework_tables.h"
#include "framework/kernel/msg_ids.gen.h"
#include "framework/kernel/ui_stage_bridge.h"
#include "framework/util/camera_adaptive_mb.h"
#include "framework/util/event_pass_util.h"
#include "framework/util/random_source.h"

namespace pelorim {

using engine::Camera;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {
constexpr int kShakeSlot = 0;
constexpr int kZoomSlot = 1;

int32_t MaskOf(int layer) {
    return static_cast<int32_t>(1u << layer);
}

void FitToDesign(GameObject* obj) {
    obj->AddComponent<CameraAdaptiveMB>()->DoAdaptive(true, ScreenConst().OrthoSize);
}
}  // namespace

struct CameraMgr::Motion {
    float elapsed = 0;
    float duration = 0;
    std::function<void(float)> apply;  // with the progress in [0, 1]
    std::function<void()> done;
};

CameraMgr::~CameraMgr() {
    if (frameHook_ && engine::Engine::Current()) engine::Engine::Get().RemoveFrameHook(frameHook_);
}

void CameraMgr::Init() {
    BaseMgr::Init();
    auto* group = GameObject::Create(FrameObjectsTable::CameraName);
    if (GameObject* root = FrameObjects.FrameRoot.get())
        group->transform()->SetParent(root->transform(), false);
    cameraGroup_ = group;
    FrameObjects.Camera = group;
    CreateMainCamera();
    AdoptUIToolkitCamera();
}

void CameraMgr::Dispose() {
    BaseMgr::Dispose();
    if (frameHook_ && engine::Engine::Current()) engine::Engine::Get().RemoveFrameHook(frameHook_);
    frameHook_ = 0;
    motions_ = {};
    shaking_ = false;
    if (GameObject* group = cameraGroup_.get()) engine::Object::Destroy(group);
    cameraGroup_ = nullptr;
}

engine::Transform* CameraMgr::MakeRoot(const char* name, Vector3 position) {
    auto* root = GameObject::Create(name);
    if (GameObject* group = cameraGroup_.get())
        root->transform()->SetParent(group->transform(), false);
    root->transform()->set_position(position);
    return root->transform();
}

Camera* CameraMgr::BuildCamera(GameObject* obj, int32_t cullingMask) {
    auto* cam = obj->AddComponent<Camera>();
    cam->set_clearFlags(engine::CameraClearFlags::Depth);
    cam->set_backgroundColor(engine::Color::black());
    cam->set_cullingMask(cullingMask);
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
    cam->set_clearFlags(engine::CameraClearFlags::SolidColor);
    engine::Transform* root = MakeRoot(MainCameraRootName, WorldConst::FarPosition);
    obj->transform()->SetParent(root, false);
    FitToDesign(obj);
    mainCameraRoot_ = root->gameObject();
    mainCameraObj_ = obj;
    mainCamera_ = cam;
}

void CameraMgr::AdoptUIToolkitCamera() {
    Camera* cam = UIStageBridge::EnsureStageCamera();
    if (!cam) return;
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
    root->set_localEulerAngles(eulerAngles);
    obj->transform()->SetParent(root, false);
    FitToDesign(obj);
    otherCameraObj_ = obj;
    otherCamera_ = cam;
    return cam;
}

void CameraMgr::SetRaycastEnabled(bool enabled) {
    raycastEnabled_ = enabled;
    if (auto* r = raycaster2D_.get()) EventPassUtil::SetRaycaster2DEnabled(r, enabled);
    if (auto* r = raycaster3D_.get()) EventPassUtil::SetRaycaster3DEnabled(r, enabled);
    AppMsgDispatcher::Instance()->Dispatch(AppMsg::WorldRaycastChanged, std::any(enabled));
}

Vector2 CameraMgr::WorldToUIPoint(Vector3 world) const {
    Vector3 screen = mainCamera_->WorldToScreenPoint(world);
    return UIStageBridge::RootGlobalToLocal({screen.x, ScreenConst().ScreenSize.y - screen.y});
}

Vector3 CameraMgr::UIToWorldPoint(Vector2 uiPoint) const {
    Vector2 global = UIStageBridge::RootLocalToGlobal(uiPoint);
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
    return uiCamera_->WorldToViewportPoint(world);
}

Vector3 CameraMgr::ConvertBetweenCameras(const Camera& from, const Camera& to, Vector3 world) {
    return to.ScreenToWorldPoint(from.WorldToScreenPoint(world));
}

bool CameraMgr::IsInViewport(const Camera*, Vector3 world) const {
    // The edges count as inside. World points far from the origin carry float rounding into the
    // viewport, so a point on an edge may read a few units in the last place outside.
    constexpr float kEdge = 1e-5f;
    Vector3 vp = mainCamera_->WorldToViewportPoint(world);
    return vp.x >= -kEdge && vp.x <= 1 + kEdge && vp.y >= -kEdge && vp.y <= 1 + kEdge;
}

bool CameraMgr::IsVisible(const Camera& camera, const engine::Renderer& renderer) {
    return engine::GeometryUtility::TestPlanesAABB(
        engine::GeometryUtility::CalculateFrustumPlanes(camera), renderer.bounds());
}

float CameraMgr::GetOrthographicSize(const Camera& camera) {
    return camera.orthographicSize();
}

Vector2 CameraMgr::GetOrthographicExtent(const Camera& camera) {
    float size = camera.orthographicSize();
    return {size * camera.aspect(), size};
}

void CameraMgr::ShakeMainCamera() {
    Camera* cam = mainCamera_.get();
    if (shaking_ || !cam) return;
    shaking_ = true;
    engine::Ref<GameObject> target(cam->gameObject());
    const Vector3 start = cam->transform()->localPosition();
    // A fading zig-zag: each of the vibrato's points turns away from the last by up to the
    // randomness, and the strength falls to nothing by the end.
    const int points = static_cast<int>(ShakeVibrato * ShakeDuration);
    std::vector<Vector3> path{Vector3::zero()};
    auto& random = RandomSource::Shared();
    float angle = random.Range(0.0f, 360.0f);
    for (int i = 1; i < points; ++i) {
        float fade = 1.0f - static_cast<float>(i) / static_cast<float>(points);
        float rad = angle * std::numbers::pi_v<float> / 180.0f;
        path.push_back(Vector3{std::cos(rad), std::sin(rad), 0} * (ShakeStrength * fade));
        angle += 180.0f + random.Range(-ShakeRandomness, ShakeRandomness);
    }
    path.push_back(Vector3::zero());
    StartMotion(
        kShakeSlot, ShakeDuration,
        [target, start, path](float t) {
            GameObject* g = target.get();
            if (!g) return;
            float s = t * static_cast<float>(path.size() - 1);
            size_t k = std::min(static_cast<size_t>(s), path.size() - 2);
            Vector3 offset = Vector3::Lerp(path[k], path[k + 1], s - static_cast<float>(k));
            g->transform()->set_localPosition(start + offset);
        },
        [this, target, start] {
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
    const float from = cam->orthographicSize();
    const float to = ScreenConst().OrthoSize;
    engine::Ref<Camera> target(cam);
    StartMotion(
        kZoomSlot, ZoomDuration,
        [target, from, to](float t) {
            float eased = 1.0f - std::cos(t * std::numbers::pi_v<float> * 0.5f);
            if (Camera* c = target.get()) c->set_orthographicSize(from + (to - from) * eased);
        },
        nullptr);
}

void CameraMgr::StartMotion(int slot, float duration, std::function<void(float)> apply,
                            std::function<void()> done) {
    auto motion = std::make_shared<Motion>();
    motion->duration = duration;
    motion->apply = std::move(apply);
    motion->done = std::move(done);
    motions_[static_cast<size_t>(slot)] = motion;
    if (!frameHook_)
        frameHook_ = engine::Engine::Get().AddFrameHook(engine::FramePhase::Update,
                                                        [this] { StepMotions(); });
}

void CameraMgr::StepMotions() {
    for (auto& slot : motions_) {
        auto motion = slot;  // a callback may start a new motion in this slot
        if (!motion) continue;
        motion->elapsed += engine::Time::deltaTime();
        float t = motion->duration > 0 ? std::min(1.0f, motion->elapsed / motion->duration) : 1;
        motion->apply(t);
        if (t < 1) continue;
        if (slot == motion) slot.reset();
        if (motion->done) motion->done();
    }
}

}  // namespace pelorim
