// The waits that frame-spanning routines use most, by name:
//
//   co_await YieldCache::WaitForEndOfFrame();
//
// Engine waits are small values that live in the routine's frame, so each call makes its own;
// nothing is allocated and nothing is shared between routines.
#pragma once

#include "engine/routine.h"

namespace pelorim {

struct YieldCache {
    static engine::WaitForEndOfFrame WaitForEndOfFrame() { return {}; }
    static engine::WaitForFixedUpdate WaitForFixedUpdate() { return {}; }
    // Scaled time.
    static engine::WaitForSeconds WaitFor0_01s() { return engine::WaitForSeconds(0.01f); }
    static engine::WaitForSeconds WaitFor0_1s() { return engine::WaitForSeconds(0.1f); }
    static engine::WaitForSeconds WaitFor0_3s() { return engine::WaitForSeconds(0.3f); }
    static engine::WaitForSeconds WaitFor0_5s() { return engine::WaitForSeconds(0.5f); }
    static engine::WaitForSeconds WaitFor1s() { return engine::WaitForSeconds(1.0f); }
    static engine::WaitForSeconds WaitFor3s() { return engine::WaitForSeconds(3.0f); }
    static engine::WaitForSeconds WaitFor5s() { return engine::WaitForSeconds(5.0f); }
    // Real time, ignoring the time scale.
    static engine::WaitForSecondsRealtime WaitForRealtime1s() {
        return engine::WaitForSecondsRealtime(1.0f);
    }
};

}  // namespace pelorim
