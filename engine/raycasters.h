// Raycasters: components on a camera's object that find what lies under a screen point. The 2D
// one hits 2D box colliders in their own depth plane, the 3D one hits 3D box colliders, the
// graphic one hits screen-space graphics. Each sees only the layers of its camera's culling mask
// and of its own event mask.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/event_data.h"

namespace engine {

class Camera;

class BaseRaycaster : public Component {
  public:
    virtual void Raycast(const PointerEventData& eventData,
                         std::vector<RaycastResult>& results) = 0;
    // The camera whose view the raycaster works in: the camera on its object.
    virtual Camera* eventCamera() const;
    // Raycasters with a higher priority come first among hits of different raycasters.
    virtual int sortOrderPriority() const { return 0; }
    virtual int renderOrderPriority() const { return 0; }
    int32_t eventMask() const { return eventMask_; }
    void set_eventMask(int32_t m) { eventMask_ = m; }

  protected:
    // Whether objects on the layer can be hit through this raycaster's camera.
    bool SeesLayer(int layer) const;

  private:
    int32_t eventMask_ = -1;
};

class PhysicsRaycaster : public BaseRaycaster {
  public:
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
};

class Physics2DRaycaster : public BaseRaycaster {
  public:
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
};

// A screen-space picture that graphic raycasters can hit: a rectangle in pixels.
class Graphic : public Component {
  public:
    Rect screenRect;
    Color color = Color::white();
    bool raycastTarget = true;
    // Graphics drawn later (a higher depth) lie in front.
    int depth = 0;
};

class GraphicRaycaster : public BaseRaycaster {
  public:
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    int sortOrderPriority() const override { return 1; }
};

}  // namespace engine
