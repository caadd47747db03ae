#include "framework/kernel/frame_objects.h"

#include "framework/kernel/static_state.h"

namespace pelorim {

FrameObjectsTable FrameObjects;

namespace {
const bool g_registered = (StaticState::OnReset([] { FrameObjects = FrameObjectsTable{}; }), true);
}

}  // namespace pelorim
