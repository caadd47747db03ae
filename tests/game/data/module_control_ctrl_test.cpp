// The daily use limits: keys without a row, the limit of the first login day and of later days,
// the announcement at the limit, closed features, forced uses and the new-day reset.
#include "game/data/module_control_ctrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/game/data/player_fixture.h"

namespace pelorim::test {
namespace {

using json::Json;

// Runs the controller on a three-row table: a plain feature, a closed one and one with a limit of
// 0. The tests share the list of announced keys and the counters, which live in the preferences
// record.
class ModuleControlCtrlTest : public PlayerDataTest {
  protected:
    void SetUp() override {
        PlayerDataTest::SetUp();
        LoadTables({{"ModuleControl", Json::array({{{"id", 1},
                                                    {"key", "eggs"},
                                                    {"isClose", false},
                                                    {"newUseCount", 5},
                                                    {"useCount", 3}},
                                                   {{"id", 2},
                                                    {"key", "doubleExp"},
                                                    {"isClose", true},
                                                    {"newUseCount", 3},
                                                    {"useCount", 2}},
                                                   {{"id", 3},
                                                    {"key", "none"},
                                                    {"isClose", false},
                                                    {"newUseCount", 0},
                                                    {"useCount", 0}}})}});
        // Any day after the first uses useCount, so "eggs" has a limit of 3 here; day 1 would use
        // newUseCount, 5.
        Login().loginDays = 2;
        ModuleMgr* modules = ModuleMgr::Instance();
        modules->AddCtrl(ModuleControlCtrl::Name, std::make_shared<ModuleControlCtrl>());
        // The controller is taken back from the module manager as its concrete type, then brought
        // up in the order Construct, Init, StartUp before a test uses it.
        ctrl_ = dynamic_cast<ModuleControlCtrl*>(modules->GetCtrl(ModuleControlCtrl::Name));
        ctrl_->Construct();
        ctrl_->Init();
        ctrl_->StartUp();
        CtrlMsgDispatcher::Instance()->AddListener(
            GameCtrlMsg::ModuleLimitReached, Listener<std::any>(this, [this](const std::any& key) {
                // The message carries the key as a std::string inside the std::any; any_cast
                // throws if the sender puts another type in it.
                reached_.push_back(std::any_cast<std::string>(key));
            }));
    }

    ModuleControlCtrl* ctrl_ = nullptr;
    std::vector<std::string> reached_;
};

TEST_F(ModuleControlCtrlTest, AKeyWithoutARowIsNeverClosedNorLimitedAndIsStillCounted) {
    EXPECT_EQ(ModuleControlCtrl::Instance(), ctrl_);
    EXPECT_FALSE(ctrl_->IsClosed("unknown"));
    // -1 stands for no limit and must stay distinct from 0, which is a real limit in the "none"
    // row.
    EXPECT_EQ(ctrl_->GetLimit("unknown"), -1);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(ctrl_->Use("unknown"));
    EXPECT_EQ(ctrl_->GetUseCount("unknown"), 20);
    EXPECT_TRUE(reached_.empty());
}

TEST_F(ModuleControlCtrlTest, TheThirdOfThreeUsesAnnouncesTheLimitAndTheFourthIsRefused) {
    EXPECT_EQ(ctrl_->GetLimit("eggs"), 3);
    EXPECT_TRUE(ctrl_->Use("eggs"));
    EXPECT_TRUE(ctrl_->Use("eggs"));
    EXPECT_TRUE(reached_.empty());
    // This use brings the count to 3, equal to the limit: it is still accepted and announces the
    // key at once, without waiting for a refusal.
    EXPECT_TRUE(ctrl_->Use("eggs"));
    EXPECT_EQ(reached_, std::vector<std::string>{"eggs"});
    EXPECT_FALSE(ctrl_->CanUse("eggs"));
    EXPECT_FALSE(ctrl_->Use("eggs"));
    EXPECT_EQ(ctrl_->GetUseCount("eggs"), 3);
    EXPECT_TRUE(ctrl_->Use("eggs", true)) << "a forced use is counted past the limit";
    EXPECT_EQ(ctrl_->GetUseCount("eggs"), 4);
    // The forced use took the count from 3 to 4 without a second announcement.
    EXPECT_EQ(reached_.size(), 1u);

    prefs_->FlushAll();
    EXPECT_EQ(prefs_->UploadData().at("moduleControlDict").at("eggs"), 4)
        << "the counters go up with the save record";

    // The new day empties the whole dictionary rather than writing zeros, and a key with no entry
    // reads as 0.
    CtrlMsgDispatcher::Instance()->Dispatch(GameCtrlMsg::NewDay);
    EXPECT_EQ(ctrl_->GetUseCount("eggs"), 0);
    EXPECT_TRUE(prefs_->GetModuleControlDict().empty());
    EXPECT_TRUE(ctrl_->Use("eggs"));
}

TEST_F(ModuleControlCtrlTest, TheFirstLoginDayHasItsOwnLimitAndAClosedFeatureNeedsForce) {
    // The login day changes after StartUp and the limit follows it, so the limit is worked out
    // when asked for.
    Login().loginDays = 1;
    EXPECT_EQ(ctrl_->GetLimit("eggs"), 5);
    EXPECT_TRUE(ctrl_->IsClosed("doubleExp"));
    // "doubleExp" has no counter yet, which would otherwise make it usable, so being closed has to
    // take precedence over that rule. Force passes both and is counted.
    EXPECT_FALSE(ctrl_->CanUse("doubleExp")) << "refused before its first use";
    EXPECT_FALSE(ctrl_->Use("doubleExp"));
    EXPECT_TRUE(ctrl_->Use("doubleExp", true));
    EXPECT_EQ(ctrl_->GetUseCount("doubleExp"), 1);

    // The limit is 0, yet the first use passes because no counter exists. It leaves a count of 1,
    // and from then on 1 against 0 is refused.
    EXPECT_TRUE(ctrl_->Use("none")) << "a key without a counter is always usable";
    EXPECT_FALSE(ctrl_->Use("none"));
}

TEST_F(ModuleControlCtrlTest, DisposedTheControllerIsGoneAndHearsNoNewDay) {
    ASSERT_TRUE(ctrl_->Use("eggs"));
    // Dispose clears the instance and ends the listening for the new day. The counter stays at 1
    // because it belongs to the preferences record and not to the controller.
    ctrl_->Dispose();
    EXPECT_EQ(ModuleControlCtrl::Instance(), nullptr);
    CtrlMsgDispatcher::Instance()->Dispatch(GameCtrlMsg::NewDay);
    EXPECT_EQ(prefs_->GetModuleControlDict().at("eggs"), 1);
}

}  // namespace
}  // namespace pelorim::test
