/*
 * Updates the daily and lifetime counters and the claimed rewards in the preferences record,
 * saving after each change, and asks the task rules whether a loaded task is finished. Init must
 * come first, because without its pointers the writers do nothing and HasFinishedTask answers
 * false.
 */
#include "game/lobby/session_task_progress_helper.h"

#include <algorithm>

#include "framework/ui/module_mgr.h"
#include "game/data/preferences_mgr.h"
#include "game/data/task_rules.h"

namespace pelorim {

void TaskProgressHelper::Init() {
    preferencesMgr_ = PreferencesMgr::Instance();
    taskModel_ = dynamic_cast<TaskAchievementConfigModel*>(
        ModuleMgr::Instance()->GetModel(TaskAchievementConfigModel::Name));
}

void TaskProgressHelper::Add(const std::string& key, int32_t n) {
    if (!preferencesMgr_) return;
    preferencesMgr_->GetDaily()[key] += n;
    preferencesMgr_->GetLife()[key] += n;
    preferencesMgr_->SaveDaily();
    preferencesMgr_->SaveLife();
}

void TaskProgressHelper::SetMax(const std::string& key, int32_t n) {
    if (!preferencesMgr_ || n <= 0) return;
    // The two maps are raised separately, as their values can differ: with n = 3, a daily count of
    // 1 becomes 3 while a lifetime count of 10 stays.
    for (auto* counters : {&preferencesMgr_->GetDaily(), &preferencesMgr_->GetLife()}) {
        auto [it, added] = counters->try_emplace(key, n);
        if (!added) it->second = std::max(it->second, n);
    }
    preferencesMgr_->SaveDaily();
    preferencesMgr_->SaveLife();
}

void TaskProgressHelper::ClaimTaskReward(const std::string& key, int32_t id,
                                         const TaskReward& reward) {
    if (!preferencesMgr_) return;
    // try_emplace keeps the first reward recorded for an id, so a repeated claim can't overwrite
    // it.
    preferencesMgr_->GetClaimDailytasks()[key].try_emplace(std::to_string(id), reward);
    preferencesMgr_->SaveClaimDailytasks();
}

bool TaskProgressHelper::HasFinishedTask() const {
    if (!taskModel_) return false;
    for (const auto* group : {&taskModel_->dailyTasks, &taskModel_->achievements})
        for (const auto& task : *group)
            if (task && TaskRules::IsFinish(*task)) return true;
    return false;
}

}  // namespace pelorim
