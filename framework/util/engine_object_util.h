// Placing, layering and naming engine objects.
#pragma once

#include "engine/object.h"

namespace pelorim {

struct EngineObjectUtil {
    // Re-parents the object's transform under the parent when the parent is alive; otherwise
    // nothing happens. With keepWorld the world placement stays, else the local values stay.
    static void SetParent(engine::GameObject* obj, engine::GameObject* parent,
                          bool keepWorld = false);
    static void SetParent(engine::GameObject* obj, engine::Transform* parent,
                          bool keepWorld = false);
};

}  // namespace pelorim
