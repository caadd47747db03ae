// Renderers: what an object draws, reduced to what game code reads and sets without a GPU:
// sorting, world bounds, the material's render queue, property blocks and the per-renderer
// lighting switches.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/geometry.h"
#include "engine/object.h"

namespace engine {

class Shader;
class Texture2D;

// A picture cut from a texture: its size in pixels and how many pixels make one world unit.
// A sprite made from a texture at run time also holds the texture, the rectangle cut from it and
// its pivot (as fractions of the rectangle); the others leave the texture null.
struct Sprite {
    std::string name;
    float pixelWidth = 0;
    float pixelHeight = 0;
    float pixelsPerUnit = 100;
    std::shared_ptr<const Texture2D> texture{};
    Rect rect{};
    Vector2 pivot{0.5f, 0.5f};
    Vector3 size() const { return {pixelWidth / pixelsPerUnit, pixelHeight / pixelsPerUnit, 0}; }

    static std::shared_ptr<Sprite> Create(std::shared_ptr<const Texture2D> texture, Rect rect,
                                          Vector2 pivot, float pixelsPerUnit = 100);
};

// Values handed to a renderer's shader without touching its material.
class MaterialPropertyBlock {
  public:
    void SetColor(int id, Color c) { colors_[id] = c; }
    void SetFloat(int id, float v) { floats_[id] = v; }
    Color GetColor(int id) const;
    float GetFloat(int id) const;
    bool HasColor(int id) const { return colors_.count(id) != 0; }
    bool HasFloat(int id) const { return floats_.count(id) != 0; }
    bool isEmpty() const { return colors_.empty() && floats_.empty(); }
    void Clear() {
        colors_.clear();
        floats_.clear();
    }
    bool operator==(const MaterialPropertyBlock&) const = default;

  private:
    std::map<int, Color> colors_;
    std::map<int, float> floats_;
};

struct Material {
    std::string name;
    Shader* shader = nullptr;
    int renderQueue = 2000;
};

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };
enum class LightProbeUsage { Off, BlendProbes, UseProxyVolume, CustomProvided };
enum class ReflectionProbeUsage { Off, BlendProbes, BlendProbesAndSkybox, Simple };
enum class MotionVectorGenerationMode { Camera, Object, ForceNoMotion };

class Renderer : public Component {
  public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    // The box in world space that holds the drawn shape (the local box through the transform).
    Bounds bounds() const;

    // Each renderer has its own material instance.
    Material& material() { return material_; }
    const Material& material() const { return material_; }

    void SetPropertyBlock(const MaterialPropertyBlock& block) {
        propertyBlock_ = block;
        ++propertyBlockSets_;
    }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = propertyBlock_; }
    // How many times a block was given to this renderer.
    int propertyBlockSets() const { return propertyBlockSets_; }

    int lightmapIndex = -1;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
    ReflectionProbeUsage reflectionProbeUsage = ReflectionProbeUsage::BlendProbes;
    MotionVectorGenerationMode motionVectorGenerationMode = MotionVectorGenerationMode::Object;
    bool motionVectors = true;
    bool allowOcclusionWhenDynamic = true;

  protected:
    virtual Bounds localBounds() const = 0;
    // Copies made by Instantiate start from a fresh base; this carries the settings over.
    void CopyRenderer(const Renderer& o);

  private:
    Material material_;
    MaterialPropertyBlock propertyBlock_;
    int propertyBlockSets_ = 0;
};

class SpriteRenderer : public Cloneable<SpriteRenderer, Renderer> {
  public:
    std::shared_ptr<Sprite> sprite;
    // The tint the sprite is drawn with; its alpha fades the sprite.
    Color color = Color::white();
    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer& o) : Cloneable(o), sprite(o.sprite), color(o.color) {
        CopyRenderer(o);
    }

  protected:
    Bounds localBounds() const override {
        return {Vector3::zero(), sprite ? sprite->size() : Vector3::zero()};
    }
};

// A renderer of a mesh; the mesh is known by its name and its local box.
class MeshRenderer : public Cloneable<MeshRenderer, Renderer> {
  public:
    std::string mesh;
    // The mesh's box in the object's own space.
    Bounds meshBounds{Vector3::zero(), Vector3::one()};
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& o) : Cloneable(o), mesh(o.mesh), meshBounds(o.meshBounds) {
        CopyRenderer(o);
    }

  protected:
    Bounds localBounds() const override { return meshBounds; }
};

// Draws the object and everything below it as one block at its sorting layer and order.
class SortingGroup : public Cloneable<SortingGroup> {
  public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    SortingGroup() = default;
    SortingGroup(const SortingGroup& o)
        : Cloneable(o), sortingLayerName(o.sortingLayerName), sortingOrder(o.sortingOrder) {}
};

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

// A new root object named after the kind ("Cube") with a MeshRenderer showing that mesh.
GameObject* CreatePrimitive(PrimitiveType type);

}  // namespace engine
