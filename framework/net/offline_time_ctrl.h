// Records the server time when the application goes to the background or quits, and announces
// how long the player was away when it comes back (CtrlMsg OfflineTimeReported, boxed int64
// seconds). The stamp lives in the save record's offline_timestamp, so it also covers a quit and a
// later start. Main thread only.
#pragma once

#include <any>

#include "framework/ui/base_ctrl.h"

namespace pelorim {

class OfflineTimeCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "OfflineTimeCtrl";

    static OfflineTimeCtrl* Instance() { return InstanceRef(); }

    // Leaving: the stamp is set to the server's present time and the record is flushed.
    void StampOfflineTime(const std::any& ignored = {});
    // Back (or start-up done): the seconds since the stamp are announced once, then the stamp is
    // cleared.
    void ReportOfflineDuration(const std::any& ignored = {});

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;

  private:
    static OfflineTimeCtrl*& InstanceRef();
};

}  // namespace pelorim
