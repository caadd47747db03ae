// Destroying, copying and finding engine objects. "Destroy" is always the engine's deferred
// destruction: the object goes at the end of the frame, or after the given delay.
#pragma once

#include "engine/object.h"

namespace pelorim {

struct SceneObjectUtil {
    // Destroys the object when it is alive; nothing otherwise.
    static void Destroy(engine::Object* obj);
    static void Destroy(engine::Object* obj, float delaySeconds);
};

}  // namespace pelorim
