/*
 * Derives a task's progress, completion, claim, reward and name from its table row, the account
 * info and the save record, and sorts the table into two lists. The rules keep no state of their
 * own, so an answer follows the data at the time of the call. `isAchieve` alone decides which
 * counter map, claimed map and list a task belongs to, which keeps the three in step.
 */
#include "game/data/task_rules.h"

#include "engine/format.h"
#include "framework/core/log_util.h"
#include "framework/net/feature_switches.h"
#include "framework/net/info_model.h"
#include "framework/ui/module_mgr.h"
#include "game/data/preferences_mgr.h"
#include "game/data/vo_tables.gen.h"

namespace pelorim {

namespace {

constexpr int32_t kAchievementType = 2;

// The result points into the model's own `infoData`, so use it at once and don't keep it.
const proto::Personal* PersonalOf(InfoModel* info) {
    return info && info->infoData.personal ? &*info->infoData.personal : nullptr;
}

}  // namespace

bool TaskRules::isAchieve(const TaskVO& task) {
    return task.type == kAchievementType;
}

InfoModel* TaskRules::GetInfoModel() {
    return dynamic_cast<InfoModel*>(ModuleMgr::Instance()->GetModel(InfoModel::Name));
}

int32_t TaskRules::GetRecord(const TaskVO& task) {
    // These two keys are answered before the save record is touched, so they don't depend on it.
    if (task.taskKey == "Landing_account" || task.taskKey == "Binding_phone") {
        const proto::Personal* personal = PersonalOf(GetInfoModel());
        if (!personal) return 0;
        const std::string& field =
            task.taskKey == "Landing_account" ? personal->email : personal->mobile;
        return field.empty() ? 0 : 1;
    }
    PreferencesMgr* prefs = PreferencesMgr::Existing();
    if (!prefs) return 0;
    const auto& counters = isAchieve(task) ? prefs->GetLife() : prefs->GetDaily();
    // Looked up with find, so asking for progress never adds a counter to the map.
    auto it = counters.find(task.taskKey);
    return it == counters.end() ? 0 : it->second;
}

bool TaskRules::IsFinish(const TaskVO& task) {
    // A missing counter reads 0, so a task with `value` 10 is unfinished, while one with `value` 0
    // counts as finished without any progress.
    return GetRecord(task) >= task.value;
}

bool TaskRules::IsClaim(const TaskVO& task) {
    PreferencesMgr* prefs = PreferencesMgr::Existing();
    if (!prefs) return false;
    const auto& claimed =
        isAchieve(task) ? prefs->GetClaimAchievements() : prefs->GetClaimDailytasks();
    auto entry = claimed.find(task.taskKey);
    // Claims are kept per target: with "10" claimed under a key, a row with the same key and
    // `value` 20 is still unclaimed.
    return entry != claimed.end() && entry->second.count(std::to_string(task.value)) != 0;
}

TaskReward TaskRules::GetTaskRewardData(const TaskVO& task) {
    return TaskReward(task.rewardType, task.reward);
}

std::string TaskRules::GetName(const TaskVO& task) {
    LogUtil::Log(task.taskKey);
    std::shared_ptr<const LanguageVO> row = LanguageVOModel::Instance()->GetVO(task.taskKey);
    if (!row) return "";
    return engine::Format(row->en, task.value);
}

TaskAchievementConfigModel::TaskPtr TaskAchievementConfigModel::GetTask(int32_t id) const {
    return TaskVOModel::Instance()->GetVO(id);
}

void TaskAchievementConfigModel::OnReadData() {
    // Returns before the clears, so with the switch off the lists and `taskModel` stay as they
    // were.
    if (!ConnectionFeatureSwitches().TaskEnabled) return;
    dailyTasks.clear();
    achievements.clear();
    taskModel = TaskVOModel::Instance();
    for (const TaskPtr& task : taskModel->GetVOList())
        (TaskRules::isAchieve(*task) ? achievements : dailyTasks).push_back(task);
}

}  // namespace pelorim
