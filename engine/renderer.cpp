#include "engine/renderer.h"

#include "engine/collider.h"

namespace engine {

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

}  // namespace engine
