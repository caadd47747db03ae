// The task logic. A task is a `Task` table row (`TaskVO`, generated from the table's
// description): its progress comes from the save record's counters, its claims from the save
// record's claimed maps, its name from the `Language` table. `TaskAchievementConfigModel` splits
// the table into daily tasks and achievements when the tables have been read.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/ui/base_model.h"
#include "game/data/shared_records.h"

namespace pelorim {

class InfoModel;
class TaskVO;
class TaskVOModel;

class TaskRules {
  public:
    // The row's `type` is 2.
    static bool isAchieve(const TaskVO& task);
    // The progress: "Landing_account" is 1 once the account info carries an e-mail,
    // "Binding_phone" once it carries a phone number; any other task counts under its key in the
    // save record's `life` map (achievements) or `daily` map (daily tasks). Missing data reads 0.
    static int32_t GetRecord(const TaskVO& task);
    // The progress reaches `value`.
    static bool IsFinish(const TaskVO& task);
    static bool IsFinishInt(const TaskVO& task) { return IsFinish(task); }
    // The claimed map holds the task key with the decimal text of `value` ("10", never "010").
    static bool IsClaim(const TaskVO& task);
    static TaskReward GetTaskRewardData(const TaskVO& task);
    // The `Language` row of the task key, its English text with `value` as {0}; empty without a
    // row.
    static std::string GetName(const TaskVO& task);
    // The account info model; null when it is not registered.
    static InfoModel* GetInfoModel();
};

class TaskAchievementConfigModel final : public BaseModel {
  public:
    static constexpr const char* Name = "TaskAchievementConfigModel";
    using TaskPtr = std::shared_ptr<const TaskVO>;

    TaskVOModel* taskModel = nullptr;
    std::vector<TaskPtr> dailyTasks;
    std::vector<TaskPtr> achievements;
    // Created empty and not used.
    std::map<int32_t, std::map<std::string, TaskPtr>> taskDict;

    // The Task row of that id; null (with the table's error line) when absent.
    TaskPtr GetTask(int32_t id) const;

  protected:
    void OnInit() override {}
    void OnDispose() override {}
    // With the task switch on: both lists rebuilt from the table, in table order.
    void OnReadData() override;
};

}  // namespace pelorim
