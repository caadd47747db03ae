// The road of a one-time purchase with the game's own account-info merge in place of the
// stand-in: the store's answer, the server's verification and credit, the merged S2C_info or
// login reply (CtrlMsg 8), shipping once per order id and the consume.
#include <gtest/gtest.h>

#include "game/lobby/info_ctrl.h"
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

}  // namespace
}  // namespace pelorim::test
