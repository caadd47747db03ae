// The message ids the cash-out uses: each block is complete (no number without a name) and the
// single ids have their numbers.
#include <gtest/gtest.h>

#include <set>

#include "framework/net/game_msg_ids.gen.h"

namespace pelorim {
namespace {

TEST(CashOutServices, UICtrlMsgBlocksOfTheCashOutAreComplete) {
    // Holds the numbers of the whole table, whatever their names. Two names on one number would
    // merge into one entry, as the test asks only whether a number is taken.
    std::set<uint32_t> ids;
    for (const auto& e : UICtrlMsg::Ids) ids.insert(e.value);
    struct Block {
        // Both ends belong to the block: 20000 to 20009 checks ten ids. The last two blocks are
        // kept apart on purpose of the loop, which then does not ask for 10039 to 10042. Widen a
        // block when ids are added at its end.
        uint32_t first, last;
    };
    for (Block block :
         {Block{20000, 20009}, Block{20100, 20107}, Block{100000, 100024}, Block{110000, 110011},
          Block{120000, 120009}, Block{200000, 200001}, Block{10037, 10038}, Block{10043, 10048}})
        for (uint32_t id = block.first; id <= block.last; ++id) EXPECT_TRUE(ids.count(id)) << id;
}

// Pins single names to their numbers, which the completeness test cannot do: two names that traded
// numbers within a block would still leave it complete. OpenTipsUI, 10051, lies outside the blocks
// and is covered only here.
TEST(CashOutServices, NamedIdsHaveTheirNumbers) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {UICtrlMsg::OpenIAPExchangeCardUI, 100000},
        {UICtrlMsg::OpenIAPExchangeMainUI, 100002},
        {UICtrlMsg::CloseIAPExchangeSuccessTipsUI, 100019},
        {UICtrlMsg::IAPExchangeEmailSaved, 100020},
        {UICtrlMsg::IAPExchangeAccountSaved, 100021},
        {UICtrlMsg::IAPExchangeVIPChanged, 100022},
        {UICtrlMsg::IAPExchangeCardsChanged, 100023},
        {UICtrlMsg::IAPExchangeRedSpotChanged, 100024},
        {UICtrlMsg::OpenExchangeRecordUI, 20008},
        {UICtrlMsg::ExchangeRecordsChanged, 20006},
        {UICtrlMsg::LargeRedSpotChanged, 110010},
        {UICtrlMsg::ExchangeCardChanged, 110011},
        {UICtrlMsg::DayCardClicked, 120009},
        {UICtrlMsg::ExchangeCommonChanged, 200001},
        {UICtrlMsg::OpenGameLoadingUI, 10037},
        {UICtrlMsg::CloseGameLoadingUI, 10038},
        {UICtrlMsg::OpenTipsUI, 10051},
        // The controller messages: InfoUpdated, ShowSceneReached, GameStart, PurchaseDelivered,
        // SubscriptionVerifyResult, GiftsSwitchChanged, LoginDayChanged, NewLoginDay.
        {CtrlMsg::InfoMerged, 8},
        {CtrlMsg::LaunchShowScene, 10},
        {CtrlMsg::LaunchEnterLobby, 11},
        {CtrlMsg::LaunchCreateWorld, 12},
        {CtrlMsg::GoodsItemNotice, 21},
        {CtrlMsg::SubscriptionItemNotice, 22},
        {CtrlMsg::GiftsSwitchChanged, 26},
        {CtrlMsg::ChannelLoginSucceeded, 190005},
        {CtrlMsg::MobileBound, 190006},
        {CtrlMsg::ReferralCodeDone, 190015},
        {CtrlMsg::PreferencesReadyNotice, 190021},
        {CtrlMsg::ServerSwitchesChanged, 190022},
        {ModelMsg::SpecCoinChanged, 4},
    };
    // A failure prints the two numbers but not the message's name; look up the expected number in
    // the list above. The loop goes on after a mismatch, so one run shows them all.
    for (const auto& [id, number] : cases) EXPECT_EQ(id, number);
}

}  // namespace
}  // namespace pelorim
