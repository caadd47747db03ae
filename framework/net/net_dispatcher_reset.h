// The manager that empties every message dispatcher at quit, so that no listener of the run is
// called while the managers and modules go.
#pragma once

#include "framework/core/mgr.h"

namespace pelorim {

class NetDispatcherReset final : public BaseMgr<NetDispatcherReset> {
  public:
    void Dispose() override;
    // Queues and listener tables of every dispatcher; engine-object dispatchers that are not
    // alive are left alone rather than made for nothing.
    static void ClearAll();
};

}  // namespace pelorim
