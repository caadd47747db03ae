// The session helpers' answers to the start-up pop-up chain: check-in, invitation and task
// counters from CheckInHelper, InviteHelper and TaskProgressHelper.
#pragma once

#include <cstdint>
#include <string>

#include "game/lobby/common_init_ctrl.h"

namespace pelorim {

class SessionStartUpAnswers final : public StartUpSessionHelpers {
  public:
    void Init() override;
    bool IsCheckInSettled() override;
    bool IsInvited() override;
    void SetTaskMax(const std::string& key, int32_t count) override;
    void AddTask(const std::string& key, int32_t count) override;
};

}  // namespace pelorim
