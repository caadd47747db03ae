// The daily and lifetime task counters of the save record (`daily` and `life`, task key to
// count), the claimed daily-task rewards, and whether any task is finished.
#pragma once

#include <cstdint>
#include <string>

#include "framework/core/singleton.h"
#include "game/data/shared_records.h"

namespace pelorim {

class PreferencesMgr;
class TaskAchievementConfigModel;

class TaskProgressHelper final : public Singleton<TaskProgressHelper> {
  public:
    // Keys counted by the start-up chain.
    static constexpr const char* InviteNFriends = "Invite_N_Friends";
    static constexpr const char* WatchNVideos = "Watch_N_videos";
    static constexpr const char* HaveNShare = "Have_N_share";

    TaskProgressHelper() = default;

    void Init();
    // Both counters grow by n (a missing key starts at n); both maps are saved.
    void Add(const std::string& key, int32_t n);
    // Both counters become at least n; nothing at all for n <= 0.
    void SetMax(const std::string& key, int32_t n);
    // Records the reward under the key and the id unless that id is recorded; saves either way.
    void ClaimTaskReward(const std::string& key, int32_t id, const TaskReward& reward);
    bool HasFinishedTask() const;

  private:
    PreferencesMgr* preferencesMgr_ = nullptr;
    TaskAchievementConfigModel* taskModel_ = nullptr;
};

}  // namespace pelorim
