// The road of a one-time purchase with the game's own account-info merge in place of the
// stand-in: the store's answer, the server's verification and credit, the merged S2C_info or
// login reply (CtrlMsg 8), shipping once per order id and the consume.
#include <gtest/gtest.h>

#include "framework/core/dispatchers.h"
#include "framework/net/game_msg_ids.gen.h"
#include "game/lobby/info_ctrl.h"
#include "game/platform/in_app_ctrl.h"
#include "tests/game/platform/iap_fixture.h"

namespace pelorim::test {
namespace {

class PurchaseRoadTest : public IAPSessionTest {
  protected:
    void InstallInfoMerge() override {
        auto info = std::make_shared<InfoCtrl>();
        ModuleMgr::Instance()->AddCtrl(InfoCtrl::Name, info);
        info->Construct();
        info->Init();
    }
};

TEST_F(PurchaseRoadTest, AOneTimePurchaseShipsOnceThroughTheAccountInfoMerge) {
    LogIn();
    ShowLobby();
    ASSERT_TRUE(iap_->BuyGoods("pelorim.debug.bomb_x3"));
    ASSERT_TRUE(Settle([&] { return reports_->Count("event(IAPGoods_succeed)") == 1; }));
    ASSERT_EQ(Shipped().size(), 1u);
    EXPECT_EQ(Shipped()[0].IAPItem->id, "iap_pelorim.debug.bomb_x3");
    EXPECT_EQ(Shipped()[0].IAPItem->order_id, "GPA.3300-1");
    EXPECT_TRUE(ledger_->IsDelivered("GPA.3300-1"));
    EXPECT_EQ(ReceivedOf("C2S_consume_IAP_item"), 1u);
}

TEST_F(PurchaseRoadTest, AnOrderOwedAtTheNextLoginShipsOnceFromTheLoginReply) {
    LogIn();
    ShowLobby();
    server_->On("C2S_consume_IAP_item", server::PurchaseScript::Record());  // the consume is lost
    ASSERT_TRUE(iap_->BuyGoods("pelorim.debug.bomb_x3"));
    ASSERT_TRUE(Settle([&] { return Shipped().size() == 1; }));

    Restart();
    Boot();
    InstallPlatform();
    LoadIAPTable(iapRows_);
    StartIAPCtrl();
    shipped_.clear();
    server_->On("C2S_consume_IAP_item", server::PurchaseScript::ConsumeItem(ledger_));
    LogIn();
    ASSERT_TRUE(Settle([&] { return ledger_->IsDelivered("GPA.3300-1"); }));
    EXPECT_TRUE(Shipped().empty()) << "shipped in the earlier run";
    ASSERT_TRUE(Info().GetBasic() && Info().GetBasic()->IAP_items);
}

// As shipped, the unconsumed-purchase controller also asks the server to consume every listed
// item, by product id only. The server takes nothing back for it: the goods ship once, from the
// order id, and the order is delivered by the purchase controller's consume.
TEST_F(PurchaseRoadTest, TheProductIdConsumeBesideItShipsAndTakesNothing) {
    auto inApp = std::make_shared<InAppCtrl>();
    ModuleMgr::Instance()->AddCtrl("InAppCtrl", inApp);
    inApp->Construct();
    inApp->Init();
    LogIn();
    ShowLobby();
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchEnterLobby);
    ASSERT_TRUE(iap_->BuyGoods("pelorim.debug.bomb_x3"));
    ASSERT_TRUE(Settle([&] { return ReceivedOf("C2S_consume_IAP_item") == 2; }));
    PumpFrames(30);
    auto consumes = ReceivedData("C2S_consume_IAP_item");
    ASSERT_EQ(consumes.size(), 2u);
    EXPECT_EQ(consumes[0]["order_id"], "GPA.3300-1");
    EXPECT_FALSE(consumes[1].contains("order_id") && consumes[1]["order_id"].is_string())
        << consumes[1].dump();
    EXPECT_EQ(consumes[1]["productId"], "iap_pelorim.debug.bomb_x3");
    EXPECT_EQ(Shipped().size(), 1u);
    EXPECT_TRUE(ledger_->IsDelivered("GPA.3300-1"));
    EXPECT_EQ(ledger_->CreditCount("GPA.3300-1"), 1);
}

}  // namespace
}  // namespace pelorim::test
