/*
 * Returns the mutable FrameObjectsTable that PerEngine holds for its callers.
 */
#include "framework/core/frame_objects.h"

#include "framework/core/engine_state.h"

namespace pelorim {

FrameObjectsTable& FrameObjects() {
    return PerEngine<FrameObjectsTable>();
}

namespace {}

}  // namespace pelorim
