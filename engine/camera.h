// Cameras: orthographic or perspective projections between world, viewport and screen points,
// with the settings that game code reads and sets (clear mode, culling mask, depth, clip planes).
// Camera space is left-handed and Y-up: the camera looks along its transform's +z.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/geometry.h"
#include "engine/object.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
enum class RenderingPath {
    UsePlayerSettings = -1,
    VertexLit = 0,
    Forward = 1,
    DeferredShading = 3
};

class Camera : public Component {
  public:
    // The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* main();
    // Every enabled camera on an active object, in tree order.
    static std::vector<Camera*> allCameras();

    bool orthographic() const { return orthographic_; }
    void set_orthographic(bool on) { orthographic_ = on; }
    float orthographicSize() const { return orthographicSize_; }
    void set_orthographicSize(float s) { orthographicSize_ = s; }
    // Vertical field of view in degrees.
    float fieldOfView() const { return fieldOfView_; }
    void set_fieldOfView(float f) { fieldOfView_ = f; }
    float nearClipPlane() const { return near_; }
    void set_nearClipPlane(float n) { near_ = n; }
    float farClipPlane() const { return far_; }
    void set_farClipPlane(float f) { far_ = f; }
    // The viewport rectangle in parts of the screen.
    Rect rect() const { return rect_; }
    void set_rect(Rect r) { rect_ = r; }
    Rect pixelRect() const;
    float aspect() const;
    float depth() const { return depth_; }
    void set_depth(float d) { depth_ = d; }
    int32_t cullingMask() const { return cullingMask_; }
    void set_cullingMask(int32_t m) { cullingMask_ = m; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void set_clearFlags(CameraClearFlags f) { clearFlags_ = f; }
    Color backgroundColor() const { return background_; }
    void set_backgroundColor(Color c) { background_ = c; }
    RenderingPath renderingPath() const { return renderingPath_; }
    void set_renderingPath(RenderingPath p) { renderingPath_ = p; }
    bool useOcclusionCulling() const { return occlusion_; }
    void set_useOcclusionCulling(bool on) { occlusion_ = on; }
    bool allowHDR() const { return hdr_; }
    void set_allowHDR(bool on) { hdr_ = on; }
    bool allowMSAA() const { return msaa_; }
    void set_allowMSAA(bool on) { msaa_ = on; }

    // Viewport points: x and y in parts of the camera's rectangle from its lower left corner,
    // z the distance in front of the camera in world units.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    // Screen points: x and y in pixels from the screen's lower left corner, z as above.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // The ray from the near plane through the screen point.
    Ray ScreenPointToRay(Vector3 screen) const;

  private:
    Vector3 ToCameraSpace(Vector3 world) const;
    Vector3 FromCameraSpace(Vector3 local) const;

    bool orthographic_ = false;
    float orthographicSize_ = 5;
    float fieldOfView_ = 60;
    float near_ = 0.3f;
    float far_ = 1000;
    Rect rect_{0, 0, 1, 1};
    float depth_ = 0;
    int32_t cullingMask_ = -1;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color background_{0.19f, 0.3f, 0.47f, 0};
    RenderingPath renderingPath_ = RenderingPath::UsePlayerSettings;
    bool occlusion_ = true;
    bool hdr_ = true;
    bool msaa_ = true;
};

struct GeometryUtility {
    // Left, right, bottom, top, near and far planes of the camera's view, normals inwards.
    static std::array<Plane, 6> CalculateFrustumPlanes(const Camera& camera);
    // Whether the box is at least partly inside all planes.
    static bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& box);
};

}  // namespace engine
