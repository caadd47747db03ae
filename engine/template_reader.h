// Templates (".prefab" resources) as small JSON descriptions of an object tree:
//
//   {"name": "ppCard", "active": true, "layer": 5, "tag": "Untagged",
//    "position": [0, 1, 0], "rotation": [0, 0, 90], "scale": [1, 1, 1],
//    "components": [{"type": "SpriteRenderer", "sortingOrder": 2, "sortingLayer": "UI",
//                    "sprite": {"name": "ppCard", "width": 120, "height": 80,
//                               "pixelsPerUnit": 100}},
//                   {"type": "MeshRenderer", "mesh": "Quad"}],
//    "children": [{"name": "shine", "components": []}]}
//
// Every member is optional; the root's name defaults to the last segment of its path. A sprite
// may also be given by name alone ("sprite": "ppCard"). The components are those that
// instances can copy: "SpriteRenderer" and "MeshRenderer".
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/object.h"

namespace engine {

// Builds the template (an object outside the scene, see GameObject::CreateTemplate). Throws
// std::invalid_argument naming what is wrong: a member of the wrong type, an unknown component.
[[nodiscard]] std::shared_ptr<GameObject> ReadTemplate(const nlohmann::json& description,
                                                       const std::string& defaultName);

}  // namespace engine
