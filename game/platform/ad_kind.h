// The kinds of advert the game asks for, and the placements handed to the native side (kept
// beside the ad facade, which uses them).
#pragma once

#include <cstdint>

#include "framework/net/channel_mgr.h"

namespace pelorim {

enum class AdKind : int32_t { Null = 1, interstitial = 2, Video = 3 };

}  // namespace pelorim
