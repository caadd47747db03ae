// The scene's cameras: the main world camera under "MainCameraRoot" far from the UI, the UI
// toolkit's stage camera under "StageCameraRoot", and on request a second UI camera and an extra
// world camera, all under "[Camera]". Converts points between world, screen and UI coordinates,
// shakes and zooms the main camera, and switches pointer routing into the world on and off.
#pragma once

#include "engine/camera.h"
#include "engine/raycasters.h"
#include "framework/core/mgr.h"

namespace engine {
class Renderer;
}

namespace pelorim {

class CameraMgr : public BaseMgr<CameraMgr> {
  public:
    static constexpr const char* MainCameraRootName = "MainCameraRoot";
    static constexpr const char* StageCameraRootName = "StageCameraRoot";
    static constexpr const char* UICameraRootName = "UICameraRoot";
    static constexpr const char* OtherCameraRootName = "OtherCameraRoot";
    static constexpr float ShakeDuration = 1.0f;
    static constexpr float ShakeStrength = 0.2f;
    static constexpr int ShakeVibrato = 100;
    static constexpr float ZoomDuration = 0.8f;

    void Init() override;
    void Dispose() override;

    void CreateMainCamera();
    void AdoptUIToolkitCamera();
    engine::Camera* CreateUICamera();
    engine::Camera* CreateOtherCamera(engine::Vector3 position, engine::Vector3 eulerAngles);
    // Adds a camera set up for this game: depth-only clear, black background, the culling mask,
    // clip planes -30 and 30, the whole screen, depth 0, the project's rendering path, no
    // occlusion culling, no HDR, no multisampling.
    static engine::Camera* BuildCamera(engine::GameObject* obj, int32_t cullingMask);

    engine::Camera* MainCamera() const { return mainCamera_.get(); }
    engine::Camera* UIToolkitCamera() const { return stageCamera_.get(); }
    engine::Camera* UICamera() const { return uiCamera_.get(); }
    engine::Camera* OtherCamera() const { return otherCamera_.get(); }

    // Switches the main camera and the extra world camera on or off, and the main camera's 2D
    // raycaster with them (on only while the raycast switch is on too), then announces
    // AppMsg.MainCameraActiveChanged with the flag.
    void SetMainCameraActive(bool active);
    bool IsMainCameraActive() const { return mainCameraActive_; }

    // Stores the flag, switches the assigned raycasters (the 2D one on only while the main camera
    // is active too), then announces WorldRaycastChanged.
    void SetRaycastEnabled(bool enabled);
    bool IsRaycastEnabled() const { return raycastEnabled_; }
    void SetRaycaster2D(engine::Physics2DRaycaster* r) { raycaster2D_ = r; }
    void SetRaycaster3D(engine::PhysicsRaycaster* r) { raycaster3D_ = r; }
    engine::Physics2DRaycaster* Raycaster2D() const { return raycaster2D_.get(); }
    engine::PhysicsRaycaster* Raycaster3D() const { return raycaster3D_.get(); }

    // World point -> the UI root's coordinates (screen y flipped against the first screen height).
    engine::Vector2 WorldToUIPoint(engine::Vector3 world) const;
    engine::Vector3 UIToWorldPoint(engine::Vector2 uiPoint) const;
    engine::Vector3 ScreenToWorldPoint(engine::Vector3 screen) const;
    engine::Vector2 ScreenToWorldPoint2D(engine::Vector3 screen) const;
    // Through the second UI camera.
    engine::Vector3 WorldToUIViewportPoint(engine::Vector3 world) const;
    // The world point that `to` shows at the screen position where `from` shows `world`.
    static engine::Vector3 ConvertBetweenCameras(const engine::Camera& from,
                                                 const engine::Camera& to, engine::Vector3 world);
    // Whether the main camera shows the point (viewport x and y in [0, 1]); the camera argument
    // is not used.
    bool IsInViewport(const engine::Camera* camera, engine::Vector3 world) const;
    static bool IsVisible(const engine::Camera& camera, const engine::Renderer& renderer);
    static float GetOrthographicSize(const engine::Camera& camera);
    // (size times aspect, size).
    static engine::Vector2 GetOrthographicExtent(const engine::Camera& camera);

    // A one-second fading shake of the main camera; a second call during it does nothing.
    void ShakeMainCamera();
    bool IsShaking() const { return shaking_; }
    void ResetMainCameraSize();
    // Eases the main camera's size to the design size in 0.8 s (ease-in sine).
    void ZoomMainCameraToDesignSize();

  private:
    engine::Transform* MakeRoot(const char* name, engine::Vector3 position);

    engine::Ref<engine::GameObject> cameraGroup_;
    engine::Ref<engine::GameObject> mainCameraRoot_, mainCameraObj_;
    engine::Ref<engine::Camera> mainCamera_;
    engine::Ref<engine::GameObject> stageCameraRoot_, stageCameraObj_;
    engine::Ref<engine::Camera> stageCamera_;
    engine::Ref<engine::GameObject> uiCameraRoot_, uiCameraObj_;
    engine::Ref<engine::Camera> uiCamera_;
    engine::Ref<engine::GameObject> otherCameraObj_;
    engine::Ref<engine::Camera> otherCamera_;
    bool raycastEnabled_ = true;
    engine::Ref<engine::Physics2DRaycaster> raycaster2D_;
    engine::Ref<engine::PhysicsRaycaster> raycaster3D_;
    bool shaking_ = false;
    bool mainCameraActive_ = true;
};

}  // namespace pelorim
