/*
 * Builds sprites and primitive objects and gives renderers their shared behaviour. World bounds
 * come from the concrete renderer's localBounds passed through the transform, and the subclasses'
 * copy constructors call CopyRenderer to carry the settings over. Reading a property block id that
 * was never set gives a default value.
 */
#include "engine/renderer.h"

#include "engine/collider.h"
#include "engine/texture.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<const Texture2D> texture, Rect rect,
                                       Vector2 pivot, float pixelsPerUnit) {
    auto sprite = std::make_shared<Sprite>();
    // The name is read here because the pointer is moved into the sprite below.
    if (texture) sprite->name = texture->name();
    sprite->pixelWidth = rect.width;
    sprite->pixelHeight = rect.height;
    sprite->pixelsPerUnit = pixelsPerUnit;
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    sprite->pivot = pivot;
    return sprite;
}

Color MaterialPropertyBlock::GetColor(int id) const {
    auto it = colors_.find(id);
    return it == colors_.end() ? Color::clear() : it->second;
}

float MaterialPropertyBlock::GetFloat(int id) const {
    auto it = floats_.find(id);
    return it == floats_.end() ? 0.0f : it->second;
}

Bounds Renderer::bounds() const {
    const Transform* t = transform();
    return t ? TransformBounds(*t, localBounds()) : localBounds();
}

void Renderer::CopyRenderer(const Renderer& o) {
    sortingLayerName = o.sortingLayerName;
    sortingOrder = o.sortingOrder;
    lightmapIndex = o.lightmapIndex;
    shadowCastingMode = o.shadowCastingMode;
    receiveShadows = o.receiveShadows;
    lightProbeUsage = o.lightProbeUsage;
    reflectionProbeUsage = o.reflectionProbeUsage;
    motionVectorGenerationMode = o.motionVectorGenerationMode;
    motionVectors = o.motionVectors;
    allowOcclusionWhenDynamic = o.allowOcclusionWhenDynamic;
    material_ = o.material_;
    // propertyBlockSets_ is left out, so a copy has the block but counts from 0.
    propertyBlock_ = o.propertyBlock_;
}

GameObject* CreatePrimitive(PrimitiveType type) {
    // Must keep the order of PrimitiveType: Cube has the value 3 and picks names[3].
    static const char* names[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"};
    const char* name = names[static_cast<int>(type)];
    GameObject* obj = GameObject::Create(name);
    obj->AddComponent<MeshRenderer>()->mesh = name;
    return obj;
}

}  // namespace engine
