// What draws an object: the stand-in keeps only the ordering a renderer is drawn in.
#pragma once

#include <string>

#include "engine/object.h"

namespace engine {

class Renderer : public Component {
  public:
    int sortingOrder() const { return sortingOrder_; }
    void set_sortingOrder(int order) { sortingOrder_ = order; }
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void set_sortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }

  private:
    int sortingOrder_ = 0;
    std::string sortingLayerName_ = "Default";
};

// The renderer of a mesh (skeletal animations draw through one).
class MeshRenderer : public Renderer {};

}  // namespace engine
