// Renderers: what an object draws, reduced to what game code reads and sets without a GPU:
// world bounds, sorting, the material's render queue, property blocks and the per-renderer
// lighting switches.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/geometry.h"
#include "engine/object.h"

namespace engine {

class Shader;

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

// A picture cut from a texture: its size in pixels and how many pixels make one world unit.
// The pivot is the centre.
struct Sprite {
    float pixelWidth = 0;
    float pixelHeight = 0;
    float pixelsPerUnit = 100;
    Vector3 size() const { return {pixelWidth / pixelsPerUnit, pixelHeight / pixelsPerUnit, 0}; }
};

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };
enum class LightProbeUsage { Off, BlendProbes, UseProxyVolume, CustomProvided };
enum class ReflectionProbeUsage { Off, BlendProbes, BlendProbesAndSkybox, Simple };
enum class MotionVectorGenerationMode { Camera, Object, ForceNoMotion };

class Renderer : public Component {
  public:
    // The box in world space that holds the drawn shape (the local box through the transform).
    Bounds bounds() const;
    bool isVisible() const {
        return enabled() && gameObject() && gameObject()->activeInHierarchy();
    }

    int sortingOrder() const { return sortingOrder_; }
    void set_sortingOrder(int o) { sortingOrder_ = o; }
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void set_sortingLayerName(std::string n) { sortingLayerName_ = std::move(n); }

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

    int lightmapIndex() const { return lightmapIndex_; }
    void set_lightmapIndex(int i) { lightmapIndex_ = i; }
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
    ReflectionProbeUsage reflectionProbeUsage = ReflectionProbeUsage::BlendProbes;
    MotionVectorGenerationMode motionVectorGenerationMode = MotionVectorGenerationMode::Object;
    bool motionVectors = true;
    bool allowOcclusionWhenDynamic = true;

  protected:
    virtual Bounds localBounds() const = 0;

  private:
    int sortingOrder_ = 0;
    std::string sortingLayerName_ = "Default";
    Material material_;
    MaterialPropertyBlock propertyBlock_;
    int propertyBlockSets_ = 0;
    int lightmapIndex_ = -1;
};

class SpriteRenderer : public Renderer {
  public:
    const Sprite& sprite() const { return sprite_; }
    void set_sprite(Sprite s) { sprite_ = s; }

  protected:
    Bounds localBounds() const override { return {Vector3::zero(), sprite_.size()}; }

  private:
    Sprite sprite_;
};

// A renderer of a mesh; the mesh is known by its local box only.
class MeshRenderer : public Renderer {
  public:
    void set_localBounds(Bounds b) { local_ = b; }

  protected:
    Bounds localBounds() const override { return local_; }

  private:
    Bounds local_{Vector3::zero(), Vector3::one()};
};

}  // namespace engine
