// The program's source of wall-clock and server time: it keeps the difference between the device's
// clock and the game server's, learned from the server's messages.
#pragma once

#include <cstdint>

#include "framework/kernel/mgr.h"

namespace pelorim {

class TimeMgr : public BaseMgr<TimeMgr> {
  public:
    // SyncedServerSeconds = the value; ServerOffset = local seconds - the value.
    void SetServerTime(int64_t serverSeconds);
    // Local seconds - ServerOffset: the server's present time (the local seconds before any sync).
    int64_t GetServerUnixSeconds() const;
    int64_t GetSyncedServerSeconds() const { return syncedServerSeconds_; }
    // Whole seconds of the device's clock since the epoch.
    int64_t GetLocalUnixSeconds() const;
    int32_t ServerOffset() const { return serverOffset_; }
    void SetServerOffset(int32_t seconds) { serverOffset_ = seconds; }

  private:
    int32_t serverOffset_ = 0;
    int64_t syncedServerSeconds_ = 0;
};

}  // namespace pelorim
