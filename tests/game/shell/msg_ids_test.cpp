/*
 * Pins the message ids to their numbers and checks the mapping between ids and dotted names such
 * as GameMsg.WorldCreated. The first tests read the generated tables directly for numbers, sizes
 * and duplicates. The later ones go through the resolver, which takes a name whole or as table and
 * field, and end with real dispatches that reach a listener. A failed lookup gives 0 for an id, no
 * value for a name and false for a dispatch.
 */
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>

#include "framework/core/dispatchers.h"
#include "framework/net/game_msg_ids.gen.h"
#include "game/shell/msg_name_resolver.h"
#include "tests/support/framework_fixture.h"

namespace pelorim {
namespace {

// The counted groups depend on the order of assignment and on two counting rules; a slip in either
// shifts whole groups, so the ids other parts rely on are checked by number.
TEST(GameMsgIds, CountedAndFixedIdsHaveTheirNumbers) {
    // An id has a meaning only together with its table: 1 is OpenUpdataUIOptional,
    // LoginDataApplied and CashChanged in three different tables.
    const std::tuple<uint32_t, uint32_t> cases[] = {
        {UICtrlMsg::OpenPauseUI, 60000},
        {UICtrlMsg::SetMoneyLayout, 60031},
        {UICtrlMsg::Reserved70000, 70000},
        {UICtrlMsg::ExchangeCommonChanged, 200001},
        {UICtrlMsg::DayCardClicked, 120009},
        {UICtrlMsg::ExchangeCardChanged, 110011},
        {UICtrlMsg::IAPExchangeRedSpotChanged, 100024},
        {UICtrlMsg::Reserved20007, 20007},
        {UICtrlMsg::OpenNewMakeup_InviteUI, 20100},
        {UICtrlMsg::Reserved20117, 20117},
        {UICtrlMsg::OpenExchangeRecordUI, 20008},
        {UICtrlMsg::Reserved20013, 20013},
        {UICtrlMsg::OpenVIPUI, 86000},
        {UICtrlMsg::OpenUpdataUIOptional, 1},
        {UICtrlMsg::OpenReconnectUIForLaunch, 4},
        {UICtrlMsg::OpenBroadcastUI, 10001},
        {UICtrlMsg::OpenLoadingUI, 10049},
        {UICtrlMsg::OpenTipsUI, 10051},
        {UICtrlMsg::ShowCongratulate, 10141},
        {UICtrlMsg::CongratulateClosed, 10142},
        {UICtrlMsg::ClosePPRedeemUI, 10075},
        {UICtrlMsg::PayPalTrialSignal, 11003},
        {CtrlMsg::LoginDataApplied, 1},
        {CtrlMsg::LoginSucceeded, 2},
        {CtrlMsg::LaunchShowScene, 10},
        {CtrlMsg::LaunchEnterLobby, 11},
        {CtrlMsg::LaunchCreateWorld, 12},
        {CtrlMsg::GameDataNotice, 18},
        {CtrlMsg::RankCommissionChanged, 27},
        {CtrlMsg::ServerSwitchesChanged, 190022},
        {CtrlMsg::RaffleExtraInfoReceived, 191005},
        {CtrlMsg::RedeemSpecCoin, 192009},
        {CtrlMsg::InitChainReferralCode, 195004},
        {ModelMsg::CashChanged, 1},
        {ModelMsg::SpecCoinChanged, 4},
        {GameMsg::WorldCreated, 60000},
        {GameMsg::ClaimCountChanged, 60009},
        {ChannelMsg::ChannelMsgBase, 10000},
        {ChannelMsg::ChannelUserInfo, 10001},
        {ChannelMsg::OnBillingIapPurchased, 10004},
    };
    // A failure prints the two numbers without the constant's name, so find the row by its
    // expected value.
    for (const auto& [id, expected] : cases) EXPECT_EQ(id, expected);
}

TEST(GameMsgIds, TablesHoldTheirCountsAndNoIdTwice) {
    // Adding or dropping an id changes these sizes even when no other number moves, so they have
    // to be updated along with the tables.
    EXPECT_EQ(UICtrlMsg::Ids.size(), 200u);
    EXPECT_EQ(CtrlMsg::Ids.size(), 84u);
    EXPECT_EQ(ModelMsg::Ids.size(), 4u);
    EXPECT_EQ(GameMsg::Ids.size(), 10u);
    EXPECT_EQ(ChannelMsg::Ids.size(), 5u);
    EXPECT_EQ(RedDotMsg::Ids.size(), 0u);
    EXPECT_STREQ(ViewMsg::TableName, "ViewMsg");
    std::set<uint32_t> ui;
    // insert reports false for a value already held, and the message then names the later of the
    // two clashing entries. Two names on one id would reach the same listeners, and the id could
    // no longer be turned back into a single name.
    for (const auto& e : UICtrlMsg::Ids) EXPECT_TRUE(ui.insert(e.value).second) << e.name;
    std::set<uint32_t> ctrl;
    for (const auto& e : CtrlMsg::Ids) EXPECT_TRUE(ctrl.insert(e.value).second) << e.name;
    // 191004 is a gap just below RaffleExtraInfoReceived at 191005. The resolver test further down
    // relies on it as an id without a name.
    EXPECT_FALSE(ctrl.contains(191004));
    // Views open and close on consecutive ids, open first.
    EXPECT_EQ(UICtrlMsg::CloseMainUI, UICtrlMsg::OpenMainUI + 1);
    EXPECT_EQ(UICtrlMsg::CloseExchangeRecordUI, UICtrlMsg::OpenExchangeRecordUI + 1);
}

TEST(MsgNameResolver, RoundTripsEveryIdOfTheGameTables) {
    for (const auto& e : UICtrlMsg::Ids) {
        const std::string name = std::string("UICtrlMsg.") + e.name;
        // Both directions are compared with the table entry itself, so two errors that cancel each
        // other out would still show.
        EXPECT_EQ(MsgNameResolver::GetId(name), e.value) << name;
        EXPECT_EQ(MsgNameResolver::GetName("UICtrlMsg", e.value), name);
    }
    // Here the table and field are passed separately, and the id found is fed straight back into
    // the name lookup.
    for (const auto& e : CtrlMsg::Ids)
        EXPECT_EQ(MsgNameResolver::GetName("CtrlMsg", MsgNameResolver::GetId("CtrlMsg", e.name)),
                  std::string("CtrlMsg.") + e.name);
    EXPECT_EQ(MsgNameResolver::GetName("CtrlMsg", 195004), "CtrlMsg.InitChainReferralCode");
    EXPECT_EQ(MsgNameResolver::GetId("GameMsg.WorldCreated"), 60000u);
    EXPECT_EQ(MsgNameResolver::GetId("AppMsg", "StartUpAppProcess"), 1u);
}

TEST(MsgNameResolver, UnknownNamesAndTablesGiveNothing) {
    // 0 is the answer for a miss, so a real id of 0 could not be told from an unknown name.
    EXPECT_EQ(MsgNameResolver::GetId("UICtrlMsg.NoSuchField"), 0u);
    EXPECT_EQ(MsgNameResolver::GetId("NoTable.OpenMainUI"), 0u);
    EXPECT_EQ(MsgNameResolver::GetId("ViewMsg.Anything"), 0u);
    // A table name without a dot has no field part to look up and counts as a miss, not as an
    // error.
    EXPECT_EQ(MsgNameResolver::GetId("UICtrlMsg"), 0u);
    EXPECT_EQ(MsgNameResolver::GetName("CtrlMsg", 191004), std::nullopt);
    EXPECT_EQ(MsgNameResolver::GetName("NoTable", 1), std::nullopt);
}

// Dispatching needs the framework fixture, while the plain lookups above run without one.
class MsgNameResolverDispatch : public test::FrameworkTest {};

TEST_F(MsgNameResolverDispatch, SendsOnTheTablesDispatcherAndNothingForAnUnknownTable) {
    int ui = 0, ctrl = 0;
    auto a = UICtrlMsgDispatcher::Instance()->Subscribe(
        UICtrlMsg::OpenMainUI, Listener<std::any>(this, [&](const std::any&) { ++ui; }));
    auto b = CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::LaunchShowScene, Listener<std::any>(this, [&](const std::any&) { ++ctrl; }));
    EXPECT_TRUE(MsgNameResolver::Dispatch("UICtrlMsg.OpenMainUI"));
    // 10 is LaunchShowScene, so the numeric form must reach the listener subscribed by constant
    // above.
    EXPECT_TRUE(MsgNameResolver::Dispatch("CtrlMsg", 10));
    EXPECT_FALSE(MsgNameResolver::Dispatch("NoTable.OpenMainUI"));
    // The id is a real one, but without a known table there is no dispatcher to send it on. The
    // count of 1 below proves that it did not reach the UI listener by another way.
    EXPECT_FALSE(MsgNameResolver::Dispatch("NoTable", UICtrlMsg::OpenMainUI));
    EXPECT_EQ(ui, 1);
    EXPECT_EQ(ctrl, 1);
}

}  // namespace
}  // namespace pelorim
