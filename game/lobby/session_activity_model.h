// The activity list of the lobby's activity entry: the check-in and invitation rows when their
// switches are on, then every row of the ShareConfig table, with a display title per `jump`.
// Refilled at every read-data pass, after the configuration tables are parsed.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/ui/base_model.h"

namespace pelorim {

class ShareConfigVO;

class ActivityModel final : public BaseModel {
  public:
    static constexpr const char* Name = "ActivityModel";
    static constexpr int32_t CheckInRowId = 1000001;
    static constexpr int32_t InviteRowId = 1000002;

    // The model between its Init and its Dispose; null otherwise.
    static ActivityModel* Instance();

    std::vector<std::shared_ptr<const ShareConfigVO>> Activities;
    std::map<std::string, std::string> Titles;

    bool HasShareVoByJump(const std::string& jump) const;

  protected:
    void OnInit() override;
    void OnDispose() override;
    void OnReadData() override;
};

}  // namespace pelorim
