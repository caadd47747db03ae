// The day tables of the daily check-in: the seven days of a week and the cumulative-day
// milestones. Fixed at construction; the model stores nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/ui/base_model.h"

namespace pelorim {

class CheckInModel final : public BaseModel {
  public:
    static constexpr const char* Name = "CheckInModel";

    std::vector<int32_t> dayList{1, 2, 3, 4, 5, 6, 7};
    std::vector<int32_t> milestoneDays{7, 14, 21, 28, 29, 30};

  protected:
    void OnInit() override {}
    void OnDispose() override {}
};

}  // namespace pelorim
