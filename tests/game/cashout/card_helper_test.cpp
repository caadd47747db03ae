// The shared card rules as tables: the state order, the mission texts, the codes and keys, the
// hours text and the balance animation.
#include "game/cashout/card_helper.h"

#include <gtest/gtest.h>

#include "framework/net/login_model.h"
#include "tests/game/cashout/cashout_fixture.h"

namespace pelorim::test {
namespace {

// Checks the static card rules against a live session, since their answers depend on player data
// as well as on the card passed in. The constructor replaces the mission table before the base
// SetUp reads it; SetUp then logs in, enters the lobby and fixes the login days at 3. From there a
// test changes one input, such as the gifts switch, the balance, the login days or the
// subscribe-days source, and compares what CardHelper returns. The expected texts and states rest
// on that starting point, so changing the 3 or a mission row changes several results.
class CardHelperTest : public CashOutTest {
  protected:
    CardHelperTest() {
        // Mission 1 asks for 7 and starts unmet at 3 login days; mission 2 asks for 1 and is
        // already met after login. The card states below need one of each.
        extraTables_["ActivityCardMission"] =
            json::Json::array({{{"id", 1},
                                {"MissionType", 1},
                                {"MissionDesc", ""},
                                {"AchieveCondition", 7},
                                {"Multi_MissionDesc", ""}},
                               {{"id", 2},
                                {"MissionType", 3},
                                {"MissionDesc", "Reach level {N}"},
                                {"AchieveCondition", 1},
                                {"Multi_MissionDesc", ""}}});
    }
    void SetUp() override {
        // The base SetUp has to run first, because Enter logs in through the server and modules it
        // starts. SetLoginDays comes last, as it writes into data that exists once the player is
        // logged in.
        CashOutTest::SetUp();
        Enter();
        SetLoginDays(3);
    }
    static void SetLoginDays(int32_t days) {
        auto* login = dynamic_cast<LoginModel*>(ModuleMgr::Instance()->GetModel(LoginModel::Name));
        // A failed ASSERT returns from this helper alone, before the null pointer is used; the
        // calling test body carries on.
        ASSERT_TRUE(login && login->loginData);
        login->loginData->login_days = days;
    }
    static ActivityCardVO ActivityCard(int32_t type, int32_t denomination,
                                       std::vector<int32_t> missions) {
        ActivityCardVO card;
        card.id = 7;
        card.CardType = type;
        card.CardDenomination = denomination;
        card.MissionIDArray = std::move(missions);
        return card;
    }
};

TEST_F(CardHelperTest, CardStateIsTestedInItsOrder) {
    const int32_t paypal = static_cast<int32_t>(CardType_Common::PayPalCard);
    // Each row fails at one rule while the ones tested before it pass. A balance of 5 against a
    // denomination of 5 is enough, while 4.99 is not. One unmet mission in {2, 1} blocks the card
    // although mission 2 is met, and the unknown id 99 counts as unmet.
    struct Case {
        bool gifts;
        ActivityCardVO card;
        float balance;
        CardState_Common state;
    } cases[] = {
        {false, ActivityCard(paypal, 5, {}), 100, CardState_Common::Condition_Invalid},
        {true, ActivityCard(1, 5, {}), 100, CardState_Common::Condition_Invalid},
        // The balance test comes before the missions, so an unmet mission does not show.
        {true, ActivityCard(paypal, 5, {1}), 4.99f, CardState_Common::Currency_Invaild},
        {true, ActivityCard(paypal, 5, {}), 5, CardState_Common::Available},
        {true, ActivityCard(paypal, 5, {2}), 5, CardState_Common::Available},
        {true, ActivityCard(paypal, 5, {2, 1}), 5, CardState_Common::Condition_Invalid},
        {true, ActivityCard(paypal, 5, {99}), 5, CardState_Common::Condition_Invalid},
    };
    for (const Case& c : cases) {
        SetGifts(c.gifts);
        PlayerFacade::Instance()->SetPayPalBalance(c.balance);
        EXPECT_EQ(CardHelper::GetCardState(c.card), c.state)
            << c.gifts << " " << c.card.CardType << " " << c.balance;
    }
    // The last row left the gifts on. Off again, the switch alone locks a card of the right type
    // with no missions.
    SetGifts(false);
    EXPECT_FALSE(CardHelper::IsCardUnlocked(ActivityCard(paypal, 5, {})));
}

TEST_F(CardHelperTest, MissionTextsColourTheProgressInTheTemplatesMarker) {
    auto* missions = ActivityCardMissionVOModel::Instance();
    EXPECT_EQ(CardHelper::GetMissionText(*missions->GetVO(1)),
              "Continuous login  [color=#FFF25E][size=25][color=#ff2e2e]3/7[/color][/size]"
              "[/color]  days");
    SetLoginDays(7);
    // Reaching the condition exactly counts: 7 of 7 is met, and the progress changes from the
    // ff2e2e colour to 53ff3b.
    EXPECT_TRUE(CardHelper::IsMissionReached(1));
    EXPECT_EQ(CardHelper::GetMissionText(*missions->GetVO(1)),
              "Continuous login  [color=#FFF25E][size=25][color=#53ff3b]7/7[/color][/size]"
              "[/color]  days");
    EXPECT_EQ(CardHelper::GetMissionText(*missions->GetVO(2)),
              "Reach level [color=#53ff3b]1/1[/color]")
        << "the level mission keeps its own text";
}

TEST_F(CardHelperTest, VipDaysCountFromTheSecondDay) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 0}, {2, 1}, {30, 29}};
    for (auto [days, progress] : cases) {
        // The lambda takes its own copy of the days, so the source stays valid after this pass of
        // the loop ends. 30 days give 29, and 0 days give 0 instead of -1.
        CardHelper::SetSubscribeDaysSource([days = days] { return days; });
        EXPECT_EQ(CardHelper::GetMissionProgress(static_cast<int32_t>(CardMissionType::VIPDay)),
                  progress);
    }
    EXPECT_EQ(CardHelper::GetMissionProgress(99), 0);
}

TEST_F(CardHelperTest, CodesKeysAndHoursTexts) {
    const std::pair<int32_t, const char*> kinds[] = {{0, ""},       {1, "PP"},     {2, "PP_SUB"},
                                                     {3, "PP_ACT"}, {4, "PP_IAP"}, {5, ""}};
    for (auto [type, kind] : kinds) EXPECT_EQ(CardHelper::GetOutputKind(type), kind) << type;
    // The sub type matters for type 2, where 1 and 2 lead to different keys. Keys are compared
    // letter for letter, case included.
    struct Key {
        int32_t type, sub;
        const char* key;
    } keys[] = {{1, 0, "google"}, {2, 0, ""},       {2, 1, "paypal"},
                {2, 2, "ppgold"}, {3, 0, "amazon"}, {4, 0, "playStation"},
                {5, 0, "steam"},  {6, 0, "xBox"},   {7, 0, "iTuens"},
                {8, 1, ""}};
    for (const Key& k : keys) EXPECT_EQ(CardHelper::GetGiftCardKey(k.type, k.sub), k.key);
    // 3725 is 3600 + 120 + 5, hence 01:02:05. Hours do not wrap at a day, so 90000 gives 25, and a
    // negative time is shown as zero.
    const std::pair<int64_t, const char*> hms[] = {{0, "00:00:00"},
                                                   {3725, "01:02:05"},
                                                   {86400, "24:00:00"},
                                                   {90000, "25:00:00"},
                                                   {-5, "00:00:00"}};
    for (auto [seconds, text] : hms) EXPECT_EQ(CardHelper::FormatHms(seconds), text);
}

TEST_F(CardHelperTest, ThePayPalAnimationRunsItsCallbackOnlyForAPositiveAmount) {
    int called = 0;
    CardHelper::ShowPPAnim([&] { ++called; }, 0);
    CardHelper::ShowPPAnim([&] { ++called; }, -1);
    // Frames run before the check so that a callback merely put off would be noticed too.
    PumpFrames(10);
    EXPECT_EQ(called, 0);
    CardHelper::ShowPPAnim([&] { ++called; }, 0.5f);
    PumpFrames(10);
    EXPECT_EQ(called, 1) << "without the top bar the callback runs at once";
}

TEST_F(CardHelperTest, RedeemedInviteIdsComeFromTheAccountInfoIntoOneList) {
    EXPECT_TRUE(CardHelper::GetRedeemedInviteIds().empty());
    proto::RedeemInvite invites;
    invites.INVITE.emplace();
    invites.INVITE->push_back(proto::InviteHistory{4, 1, 1});
    invites.INVITE->push_back(proto::InviteHistory{9, 1, 1});
    // Writing through basic relies on Enter, whose SetGifts creates it when the login left it
    // empty.
    Info().infoData.basic->REDEEM_INVITEs = invites;
    // This is a reference to the shared list, so the next call refills what ids refers to. A
    // caller that must keep the ids has to copy them.
    const std::vector<int32_t>& ids = CardHelper::GetRedeemedInviteIds();
    EXPECT_EQ(ids, (std::vector<int32_t>{4, 9}));
    EXPECT_EQ(&CardHelper::GetRedeemedInviteIds(), &ids) << "the same list, refilled";
}

}  // namespace
}  // namespace pelorim::test
