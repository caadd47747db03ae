// The session helpers over the shipped tables and an account the test shapes.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/ui_package.h"
#include "game/data/task_rules.h"
#include "game/data/vo_tables.gen.h"
#include "game/lobby/check_in_model.h"
#include "game/lobby/common_init_ctrl.h"
#include "game/lobby/session_activity_model.h"
#include "game/lobby/session_check_in_helper.h"
#include "game/lobby/session_common_icon_url.h"
#include "game/lobby/session_email_validator.h"
#include "game/lobby/session_invite_helper.h"
#include "game/lobby/session_task_progress_helper.h"
#include "game/shell/feature_switches.h"
#include "tests/game/lobby/lobby_fixture.h"

namespace pelorim::test {
namespace {

// Checks the e-mail validator on plain strings and the other session helpers against shipped
// tables, account records and saved preferences. The validator tests need no fixture. The
// remaining tests write fields into the login and info models or flip feature switches, then ask
// the singleton helpers, which read that state at the time of the call. The check-in, invite and
// task helpers are initialised before they are asked, after the fixture has set up the models and
// tables. Task counters can be read back through the preferences.
TEST(EmailValidator, AcceptsWordsJoinedBySingleSeparatorsAndADottedDomain) {
    struct Case {
        std::string text;
        bool valid;
    };
    // The newline row catches an end-of-text test that lets a final line break through. In the
    // last row the byte C3 announces a two-byte character, but the bracket after it cannot be its
    // second byte.
    const Case cases[] = {
        {"ann@example.com", true},
        {"ann.lee+tag-x@mail.example-host.co.uk", true},
        {"a_b@x-y.z", true},
        {"ÄNN@bücher.de", true},      // Unicode letters are word characters
        {"josé@correo.es", true},     // a combining accent too
        {"ann@examplecom", false},    // no dot in the domain
        {"ann@example..com", false},  // two dots in a row
        {"@example.com", false},      // empty local part
        {"ann.@example.com", false},  // a separator ends the local part
        {"ann@.example.com", false},
        {"ann@example.com.", false},
        {"ann@example+x.com", false},  // "+" only before the "@"
        {"ann@@example.com", false},
        {"an n@example.com", false},
        {"ann@example.com\n", false},
        {"", false},
        {"\xC3(@x.y", false},  // malformed UTF-8
    };
    EmailValidator* v = EmailValidator::Instance();
    // The text itself is printed on a failure, since the rows carry no name.
    for (const Case& c : cases) EXPECT_EQ(v->IsValid(c.text), c.valid) << c.text;
}

TEST(EmailValidator, RefusesTextsLongerThanAnAddressWithoutReadingThem) {
    EmailValidator* v = EmailValidator::Instance();
    const std::string domain = "@example.com";
    // The domain has 12 characters, so MaxLength - 12 letters in front of it give exactly
    // MaxLength. One more letter in the second check goes just over the limit.
    const std::string fits = std::string(EmailValidator::MaxLength - domain.size(), 'a') + domain;
    EXPECT_TRUE(v->IsValid(fits));
    EXPECT_FALSE(v->IsValid("a" + fits));
    // A long alternation of words and dots: refused at once, whatever its shape.
    std::string huge;
    // This builds 400,000 characters. With the ending added below, the text is words joined by
    // single dots before a valid domain, so its length is the only ground for refusing it.
    for (int i = 0; i < 200000; ++i) huge += "a.";
    EXPECT_FALSE(v->IsValid(huge + "a@b.c"));
}

class SessionHelpersTest : public LobbyTest {
  protected:
    void SetUp() override {
        LobbyTest::SetUp();
        auto checkIn = std::make_shared<CheckInModel>();
        // The model is registered under its name before a test calls CheckInHelper's Init, after
        // which the helper is expected to hold a model.
        ModuleMgr::Instance()->AddModel(CheckInModel::Name, checkIn);
        checkIn->Init();
        LoadTables();
    }
    void SetCheckIn(int32_t day, int64_t nextTime) {
        // The whole record is replaced, so nothing of an earlier day or time is left over. The
        // basic record must already exist, as it is dereferenced unchecked.
        info_->infoData.basic->daily_check_in = proto::BasicDailyCheckIn{day, nextTime};
    }
};

TEST_F(SessionHelpersTest, CheckInRulesOverASevenDayTable) {
    CheckInHelper* h = CheckInHelper::Instance();
    h->Init();
    ASSERT_EQ(h->DayCount(), 7);
    ASSERT_NE(h->checkInModel(), nullptr);
    EXPECT_EQ(h->checkInModel()->dayList.size(), 7u);
    struct Case {
        int32_t day;
        int64_t nextTime;
        bool can, settled, firstWeek;
        int32_t next;
    };
    // The next day is day + 1, capped at 7. A next time other than 0 counts as settled, even on
    // day 3 where a check-in is still possible. On day 6 a next time of 500 blocks the check-in,
    // while -1 does not. Day 7 is settled and closed even with next time 0, and is no longer in
    // the first week.
    const Case cases[] = {
        {0, 0, true, false, true, 1},  {3, 0, true, false, true, 4}, {3, 500, true, true, true, 4},
        {6, 0, true, false, true, 7},  {6, -1, true, true, true, 7}, {6, 500, false, true, true, 7},
        {7, 0, false, true, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "day " << c.day << " next_time " << c.nextTime);
        SetCheckIn(c.day, c.nextTime);
        EXPECT_EQ(h->CanCheckIn(), c.can);
        EXPECT_EQ(h->IsCheckInSettled(), c.settled);
        EXPECT_EQ(h->IsFirstWeek(), c.firstWeek);
        EXPECT_EQ(h->NextDay(), c.next);
    }
    // The shipped rows: (interstitial, video) = (0,0) (1,0) (0,1) (1,1) (0,2) (1,0) (0,1).
    const int32_t kinds[] = {1, 1, 2, 3, 1, 1, 2, 3, 1};
    for (int32_t day = 0; day <= 8; ++day) EXPECT_EQ(h->AdKindForDay(day), kinds[day]) << day;
    SetCheckIn(2, 0);
    // With day 2 done the next day is 3, whose row (0,1) gives kind 3.
    EXPECT_EQ(h->AdKindForNextDay(), 3);
}

TEST_F(SessionHelpersTest, InviteTextsFollowTheGiftsSwitch) {
    InviteHelper* h = InviteHelper::Instance();
    h->Init();
    EXPECT_FALSE(h->IsInvited());
    EXPECT_EQ(h->GetShareLink(), "") << "no conf";
    EXPECT_EQ(h->GetInvitedCredit(), 0);

    auto& data = *login_->loginData;
    data.invite_code = "K7Q";
    // emplace() creates an empty conf and returns a reference to it, so the lines below fill the
    // stored record in place. Each nested part is optional too and must be created before its
    // fields are set.
    auto& conf = data.conf.emplace();
    conf.share_links.emplace().more = "https://example.test/i/";
    conf.redeem_cash.emplace().currency = "$";
    conf.redeem_cash->USD_rate = 1;
    conf.invite.emplace().USD = 0.5;
    conf.invite->invited_credit = 300;
    info_->infoData.personal.emplace().invited = 1;
    // The invite count of 3 and the wake-up count of 2 differ on purpose of the check: the totals
    // below show which of them was multiplied.
    info_->infoData.invite.emplace().count = 3;
    info_->infoData.invite_wakeup.emplace().summary.emplace().count = 2;

    EXPECT_TRUE(h->IsInvited());
    EXPECT_EQ(h->GetShareLink(), "https://example.test/i/K7Q");
    EXPECT_EQ(h->GetInvitedCredit(), 300);
    EXPECT_EQ(h->GetWakeupCount(), 2);
    SetGifts(true);
    EXPECT_EQ(h->GetInviteRewardText(), "$0.50");
    // With gifts on, the total uses the invite count: 3 times 0.50 at rate 1 is 1.50, printed with
    // two decimals.
    EXPECT_EQ(h->GetTotalInviteRewardText(), "$1.50");
    SetGifts(false);
    // The amount is read from the table, so the expectation follows the shipped value.
    const int32_t diamonds = AppCommonVOStatic::Instance()->InviteReward;
    EXPECT_EQ(h->GetInviteRewardText(), std::to_string(diamonds));
    // With gifts off, the total multiplies by the wake-up count of 2 and not by the invite count
    // of 3.
    EXPECT_EQ(h->GetTotalInviteRewardText(), std::to_string(diamonds * 2));
}

TEST_F(SessionHelpersTest, TaskCountersAddTakeTheMaximumAndClaimOnce) {
    TaskProgressHelper* h = TaskProgressHelper::Instance();
    h->Init();
    int saves = 0;
    // Daily and lifetime records announce their saves under separate keys, so both are counted
    // into one number.
    for (const char* key : {"Preferences_daily", "Preferences_life"})
        subs_ += DataChangeDispatcher::Instance()->Subscribe(
            key, Listener<std::any>(this, [&saves](const std::any&) { ++saves; }));
    h->Add(TaskProgressHelper::WatchNVideos, 2);
    h->Add(TaskProgressHelper::WatchNVideos, 1);
    // The two calls add up, 2 + 1 = 3, and the same sum stands in the daily and the lifetime
    // record.
    EXPECT_EQ(prefs_->GetDaily()[TaskProgressHelper::WatchNVideos], 3);
    EXPECT_EQ(prefs_->GetLife()[TaskProgressHelper::WatchNVideos], 3);
    h->SetMax(TaskProgressHelper::InviteNFriends, 5);
    h->SetMax(TaskProgressHelper::InviteNFriends, 2);
    EXPECT_EQ(prefs_->GetLife()[TaskProgressHelper::InviteNFriends], 5);
    const int before = saves;
    h->SetMax(TaskProgressHelper::InviteNFriends, 0);
    EXPECT_EQ(saves, before) << "0 saves nothing";
    // Four calls with a non-zero number at two notices each make 8. That includes the SetMax with
    // 2, which left the stored 5 alone but still saved.
    EXPECT_EQ(saves, 8);

    h->ClaimTaskReward("Have_N_share", 10, TaskReward(1, 50));
    h->ClaimTaskReward("Have_N_share", 10, TaskReward(1, 99));
    // The first claim's 50 stays and the later 99 is ignored. The number 10 passed to the claim is
    // stored as the text key "10" under the task's name.
    EXPECT_EQ(prefs_->GetClaimDailytasks()["Have_N_share"]["10"], TaskReward(1, 50));
}

TEST_F(SessionHelpersTest, ActivityListHoldsTheShareRowsInTableOrder) {
    ActivityModel model;
    model.SetModelName(ActivityModel::Name);
    model.Init();
    model.ReadData();
    const auto& rows = ShareConfigVOModel::Instance()->GetVOList();
    ASSERT_EQ(model.Activities.size(), rows.size()) << "check-in and invitation entries are off";
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(model.Activities[i], rows[i]);
    for (const auto& [jump, title] : model.Titles) EXPECT_TRUE(model.HasShareVoByJump(jump));

    FeatureSwitches().CheckInActivityOn = true;
    FeatureSwitches().InviteOn = true;
    SetGifts(true);
    model.ReadData();
    // The second ReadData yields the share rows plus 2, not twice the rows plus 2, so it rebuilds
    // the list and does not append to it.
    ASSERT_EQ(model.Activities.size(), rows.size() + 2);
    EXPECT_EQ(model.Activities[0]->id, ActivityModel::CheckInRowId);
    EXPECT_EQ(model.Activities[1]->jump, "Invite");
    EXPECT_EQ(model.Titles["CheckIn"], "Daily Check in Activity To Win $1 Cash");
    EXPECT_EQ(ActivityModel::Instance(), &model);
    // Instance() hands out this local object, so the model is disposed of before it goes out of
    // scope.
    model.Dispose();
}

// The start-up chain asks the session helpers unless other answers are installed.
TEST_F(SessionHelpersTest, TheStartUpChainsAnswersComeFromTheHelpers) {
    StartUpSessionHelpers& answers = StartUpSessionHelpers::Current();
    answers.Init();
    // Both check-ins repeat rows of the check-in table test: day 3 with next time 0 is open, and
    // day 7 is settled.
    SetCheckIn(3, 0);
    EXPECT_FALSE(answers.IsCheckInSettled());
    SetCheckIn(7, 0);
    EXPECT_TRUE(answers.IsCheckInSettled());
    EXPECT_FALSE(answers.IsInvited());
    info_->infoData.personal.emplace().invited = 1;
    EXPECT_TRUE(answers.IsInvited());
    answers.SetTaskMax(TaskProgressHelper::InviteNFriends, 4);
    answers.AddTask(TaskProgressHelper::HaveNShare, 1);
    EXPECT_EQ(prefs_->GetLife()[TaskProgressHelper::InviteNFriends], 4);
    EXPECT_EQ(prefs_->GetDaily()[TaskProgressHelper::HaveNShare], 1);
}

TEST_F(SessionHelpersTest, IconUrlsLookInTheModulePackageThenTheCommonOne) {
    using engine::ui::UiPackage;
    ASSERT_NE(UiPackage::AddPackageFromDescriptor(
                  R"({"id": "lbmod001", "name": "A001_commonModule", "items": [
                       {"id": "f1", "name": "nation_us", "kind": "component"},
                       {"id": "f2", "name": "shared_icon", "kind": "component"}]})",
                  "A001_commonModule"),
              nullptr);
    CommonIconUrl* icons = CommonIconUrl::Instance();
    EXPECT_EQ(icons->GetNationFlagUrl("US"), "ui://lbmod001f1");
    EXPECT_EQ(icons->GetIconUrl("shared_icon"), "ui://lbmod001f2");
    EXPECT_EQ(icons->GetIconUrl("no_such_icon"), std::nullopt);
    // Whether the common package offers nation_default depends on what is loaded, so the test asks
    // first. An empty URL means there is no default flag, and the helper must then answer nullopt.
    const std::string fallback =
        UiPackage::GetItemURL(CommonIconUrl::CommonPackage, "nation_default");
    if (fallback.empty())
        EXPECT_EQ(icons->GetNationFlagUrl("ZZ"), std::nullopt);
    else
        EXPECT_EQ(icons->GetNationFlagUrl("ZZ"), fallback);
}

}  // namespace
}  // namespace pelorim::test
