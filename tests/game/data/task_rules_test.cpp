// The task logic: progress from the save record's counters and from the account info, claims
// under the decimal text of the target, names from the language table, and the split of the task
// table into daily tasks and achievements.
#include "game/data/task_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/net/feature_switches.h"
#include "tests/game/data/player_fixture.h"

namespace pelorim::test {
namespace {

using json::Json;

class TaskRulesTest : public PlayerDataTest {
  protected:
    // Types 1 and 2 are the daily tasks and the achievements. Only Play_games has a language row,
    // so the achievement Clear_dice can show what a missing name gives.
    void SetUp() override {
        PlayerDataTest::SetUp();
        LoadTables(
            {{"Task", Json::array({Task(1, 1, "Play_games", 10), Task(2, 1, "Zero_task", 0),
                                   Task(3, 2, "Landing_account", 1), Task(4, 2, "Binding_phone", 1),
                                   Task(5, 2, "Clear_dice", 50)})}},
            {{"Language",
              Json::array({{{"id", 1}, {"key", "Play_games"}, {"en", "Play {0} games"}}})}});
    }
    static Json Task(int32_t id, int32_t type, const std::string& key, int32_t value) {
        // The reward grows with the id, so row 5 pays 20 * 5 = 100 and a reward taken from the
        // wrong row would show.
        return {{"id", id},       {"type", type}, {"taskKey", key},  {"desc", ""},
                {"value", value}, {"joinId", 0},  {"rewardType", 2}, {"reward", 20 * id}};
    }
    // The result of GetVO is dereferenced unchecked, and a missing id gives null, so pass only the
    // ids 1 to 5 loaded in SetUp.
    static const TaskVO& Row(int32_t id) { return *TaskVOModel::Instance()->GetVO(id); }
};

TEST_F(TaskRulesTest, ProgressComesFromTheDailyOrLifeCountersAndAMissingKeyIsZero) {
    EXPECT_EQ(TaskRules::GetRecord(Row(1)), 0);
    EXPECT_FALSE(TaskRules::IsFinish(Row(1)));
    EXPECT_TRUE(TaskRules::IsFinish(Row(2))) << "a target of 0 is met without progress";

    // The two counters disagree on purpose. Row 1 reaches its target of 10 only from the daily 10,
    // not the life 3; row 5 stays short of 50 with the life 49, though the daily 99 would finish
    // it.
    prefs_->GetDaily()["Play_games"] = 10;
    prefs_->GetLife()["Play_games"] = 3;
    prefs_->GetLife()["Clear_dice"] = 49;
    prefs_->GetDaily()["Clear_dice"] = 99;
    EXPECT_EQ(TaskRules::GetRecord(Row(1)), 10) << "daily";
    EXPECT_TRUE(TaskRules::IsFinishInt(Row(1)));
    EXPECT_EQ(TaskRules::GetRecord(Row(5)), 49) << "an achievement counts its life total";
    EXPECT_FALSE(TaskRules::IsFinish(Row(5)));
    EXPECT_TRUE(TaskRules::isAchieve(Row(5)));
    EXPECT_FALSE(TaskRules::isAchieve(Row(1)));
}

TEST_F(TaskRulesTest, TheAccountTasksAreDoneOnceTheAccountInfoCarriesTheirField) {
    prefs_->GetLife()["Landing_account"] = 0;
    EXPECT_EQ(TaskRules::GetRecord(Row(3)), 0) << "no personal record yet";
    // A personal record without an email or mobile still counts as 0, so its mere presence is not
    // enough.
    Info().infoData.personal.emplace();
    EXPECT_EQ(TaskRules::GetRecord(Row(3)), 0);
    // Each field completes its own task: the email finishes row 3 and leaves row 4 at 0 until the
    // mobile is set. The life counter of 0 for Landing_account does not hold row 3 back.
    Info().infoData.personal->email = "me@example.invalid";
    EXPECT_EQ(TaskRules::GetRecord(Row(3)), 1) << "whatever the counters say";
    EXPECT_TRUE(TaskRules::IsFinish(Row(3)));
    EXPECT_EQ(TaskRules::GetRecord(Row(4)), 0);
    Info().infoData.personal->mobile = "+100";
    EXPECT_EQ(TaskRules::GetRecord(Row(4)), 1);
}

TEST_F(TaskRulesTest, AClaimMatchesTheDecimalTextOfTheTarget) {
    EXPECT_FALSE(TaskRules::IsClaim(Row(1)));
    // "010" is the same number as the target 10 but a different text, and claims are looked up by
    // text.
    prefs_->GetClaimDailytasks()["Play_games"]["010"] = TaskReward(2, 20);
    EXPECT_FALSE(TaskRules::IsClaim(Row(1)));
    prefs_->GetClaimAchievements()["Play_games"]["10"] = TaskReward(2, 20);
    EXPECT_FALSE(TaskRules::IsClaim(Row(1))) << "a daily task reads the daily claims";
    prefs_->GetClaimDailytasks()["Play_games"]["10"] = TaskReward(2, 20);
    EXPECT_TRUE(TaskRules::IsClaim(Row(1)));

    EXPECT_EQ(TaskRules::GetTaskRewardData(Row(5)), TaskReward(2, 100));
    EXPECT_EQ(TaskRules::GetName(Row(1)), "Play 10 games");
    EXPECT_TRUE(log_.Contains("Play_games"));
    EXPECT_EQ(TaskRules::GetName(Row(5)), "") << "no language row";
}

TEST_F(TaskRulesTest, TheModelSplitsTheTableInOrderAndOnlyWithTheTaskSwitchOn) {
    auto model = std::make_shared<TaskAchievementConfigModel>();
    model->ReadData();
    std::vector<int32_t> daily, achievements;
    for (auto& t : model->dailyTasks) daily.push_back(t->id);
    for (auto& t : model->achievements) achievements.push_back(t->id);
    EXPECT_EQ(daily, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(achievements, (std::vector<int32_t>{3, 4, 5}));
    // A second read of the same table must leave two daily tasks, not four.
    model->ReadData();
    EXPECT_EQ(model->dailyTasks.size(), 2u) << "rebuilt, not appended";
    EXPECT_EQ(model->GetTask(4)->taskKey, "Binding_phone");

    ConnectionFeatureSwitches().TaskEnabled = false;
    // A new model is used, so the empty lists show that nothing was read, not that an earlier
    // split was cleared.
    auto off = std::make_shared<TaskAchievementConfigModel>();
    off->ReadData();
    EXPECT_TRUE(off->dailyTasks.empty());
    EXPECT_TRUE(off->achievements.empty());
}

}  // namespace
}  // namespace pelorim::test
