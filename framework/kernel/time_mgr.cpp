/*
 * Keeps server time as an offset from the device's clock.
 */
#include "framework/kernel/time_mgr.h"

#include "engine/engine.h"

namespace pelorim {

void TimeMgr::SetServerTime(int64_t serverSeconds) {
    syncedServerSeconds_ = serverSeconds;
    // Local 1000 and server 940 give 60; at local 1010 the server time is 950.
    serverOffset_ = static_cast<int32_t>(GetLocalUnixSeconds() - serverSeconds);
}

int64_t TimeMgr::GetServerUnixSeconds() const {
    return GetLocalUnixSeconds() - serverOffset_;
}

int64_t TimeMgr::GetLocalUnixSeconds() const {
    return engine::Engine::Get().UtcNowMs() / 1000;
}

}  // namespace pelorim
