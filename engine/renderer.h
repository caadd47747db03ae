// Stand-ins for the engine's renderers: what they draw is not modelled, only their sorting, so
// that sorting layers and orders set by game code can be read back.
#pragma once

#include <memory>
#include <string>

#include "engine/object.h"

namespace engine {

struct Sprite {
    std::string name;
};

class Renderer : public Component {
  public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

  protected:
    // Copies made by Instantiate start from a fresh base; this carries the sorting over.
    void CopySorting(const Renderer& o) {
        sortingLayerName = o.sortingLayerName;
        sortingOrder = o.sortingOrder;
    }
};

class SpriteRenderer : public Cloneable<SpriteRenderer, Renderer> {
  public:
    std::shared_ptr<Sprite> sprite;
    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer& o) : Cloneable(o), sprite(o.sprite) { CopySorting(o); }
};

class MeshRenderer : public Cloneable<MeshRenderer, Renderer> {
  public:
    std::string mesh;
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& o) : Cloneable(o), mesh(o.mesh) { CopySorting(o); }
};

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

// A new root object named after the kind ("Cube") with a MeshRenderer showing that mesh.
GameObject* CreatePrimitive(PrimitiveType type);

}  // namespace engine
