// The purchase controller against the local game server and the simulated store: one-time goods
// from the store flow through the server's verification to shipping and consuming, once per
// server order id; subscriptions verified with their grace; the stored list of shipped orders.
#include "game/platform/iap_ctrl.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/app/app_facade.h"
#include "framework/core/app_const.h"
#include "framework/core/dispatchers.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/prefs_util.h"
#include "framework/core/time_mgr.h"
#include "framework/net/channel.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_model.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/module_mgr.h"
#include "game/data/player_facade.h"
#include "game/platform/channel_simulated_plugin.h"
#include "game/platform/iap_billing.h"
#include "game/platform/in_app_ctrl.h"
#include "tests/game/platform/iap_fixture.h"

namespace pelorim::test {
namespace {

constexpr const char* kStarter = "pelorim.debug.starter_pack";  // debug build: debug product ids
constexpr const char* kStarterItem = "iap_pelorim.debug.starter_pack";
constexpr const char* kVip = "pelorim.debug.vip_weekly";

class IAPCtrlTest : public IAPSessionTest {
  protected:
    void SetUp() override {
        IAPSessionTest::SetUp();
        store_->subscriptions = {kVip};
        LogIn();
        ShowLobby();
    }
    // Buys one product and steps until the server's consume reply has been heard.
    void Buy(const std::string& productId) {
        const size_t consumed = ReceivedOf("C2S_consume_IAP_item");
        ASSERT_TRUE(iap_->BuyGoods(productId));
        ASSERT_TRUE(Settle([&] {
            return ReceivedOf("C2S_consume_IAP_item") > consumed &&
                   reports_->Count("event(IAPGoods_succeed)") +
                           reports_->Count("event(IAPGoods_err)") >=
                       ReceivedOf("C2S_consume_IAP_item");
        }));
    }
    // An order shipped in this run whose consume the server never took: after a restart the
    // server still lists it as owed.
    void OweOneOrderAndRestart() {
        server_->On("C2S_consume_IAP_item", server::PurchaseScript::Record());
        ASSERT_TRUE(iap_->BuyGoods(kStarter));
        ASSERT_TRUE(Settle(
            [&] { return Shipped().size() == 1 && ReceivedOf("C2S_consume_IAP_item") == 1; }));
        Restart();
        Boot();
        InstallPlatform();
        LoadIAPTable(iapRows_);
        StartIAPCtrl();
        shipped_.clear();
        server_->On("C2S_consume_IAP_item", server::PurchaseScript::ConsumeItem(ledger_));
    }
};

TEST_F(IAPCtrlTest, AOneTimePurchaseIsVerifiedShippedOnceAndConsumed) {
    ASSERT_TRUE(iap_->IsInitialized());
    ASSERT_FALSE(iap_->GetGoodsRowIds().empty());
    std::vector<std::string> started;
    auto sub = CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::BuyGoodsStarted, Listener<std::any>(this, [&](const std::any& p) {
            started.push_back(std::any_cast<std::string>(p));
        }));

    Buy(kStarter);

    EXPECT_EQ(started, std::vector<std::string>{kStarter});
    EXPECT_TRUE(store_->calls.back() == "launch(" + std::string(kStarter) + ")");
    // The store's proof went to the server as the store gave it.
    auto verify = ReceivedData("C2S_iap_verify_token");
    ASSERT_EQ(verify.size(), 1u);
    EXPECT_EQ(verify[0]["packageName"], "com.pelorim.game");
    EXPECT_NE(verify[0]["purchaseData"].get<std::string>().find("GPA.3300-1"), std::string::npos);
    // Shipped once, with the server's order id and count.
    ASSERT_EQ(Shipped().size(), 1u);
    EXPECT_TRUE(Shipped()[0].status);
    EXPECT_EQ(Shipped()[0].IAPItem->id, kStarterItem);
    EXPECT_EQ(Shipped()[0].IAPItem->order_id, "GPA.3300-1");
    auto consume = ReceivedData("C2S_consume_IAP_item");
    ASSERT_EQ(consume.size(), 1u);
    EXPECT_EQ(consume[0]["order_id"], "GPA.3300-1");
    EXPECT_EQ(consume[0]["count"], 1);
    EXPECT_TRUE(ledger_->IsDelivered("GPA.3300-1"));
    EXPECT_EQ(reports_->Count("event(IAPGoods_click)"), 1u);
    EXPECT_EQ(reports_->Count("event(IAPGoods_succeed)"), 1u);
    // The waiting overlay opened with the flow and closed when the goods shipped.
    ASSERT_GE(overlay_.size(), 2u);
    EXPECT_EQ(overlay_.front(), AppMsg::ShowGameLoadingUI);
    EXPECT_EQ(overlay_.back(), AppMsg::HideGameLoadingUI);
    EXPECT_EQ(iap_->GetShippedOrderIds(), std::vector<std::string>{"GPA.3300-1"});
    EXPECT_EQ(PrefsUtil::ReadObject<std::vector<std::string>>(IAPCtrl::ShippedGoodsKey),
              std::vector<std::string>{"GPA.3300-1"});
}

TEST_F(IAPCtrlTest, EveryOrderShipsOnceWhateverTheServerOrStoreRepeats) {
    store_->quantity = 2;
    Buy(kStarter);
    Buy(kStarter);
    ASSERT_EQ(Shipped().size(), 2u) << "two orders of the same product are two shipments";
    EXPECT_EQ(Shipped()[0].IAPItem->count, 2);
    EXPECT_EQ(Shipped()[1].IAPItem->order_id, "GPA.3300-2");

    // The store reports both purchases again (its purchase history): the server credits no
    // order twice and lists nothing owed, so nothing ships.
    store_->queryBillingPurchaseHistory();
    ASSERT_TRUE(Settle([&] { return ReceivedOf("C2S_iap_verify_token") == 4; }));
    PumpFrames(30);
    EXPECT_EQ(Shipped().size(), 2u);
    EXPECT_EQ(ledger_->CreditCount("GPA.3300-1"), 1);

    // An account item listed again with an order already shipped (a consume the server did not
    // take): consumed again, not shipped again.
    auto& items = *Info().infoData.basic->IAP_items;
    data::IAPItem again;
    again.id = kStarterItem;
    again.order_id = "GPA.3300-1";
    again.count = 2;
    items.push_back(again);
    const size_t consumes = ReceivedOf("C2S_consume_IAP_item");
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::InfoMerged);
    ASSERT_TRUE(Settle([&] { return ReceivedOf("C2S_consume_IAP_item") == consumes + 1; }));
    EXPECT_EQ(Shipped().size(), 2u);
}

TEST_F(IAPCtrlTest, ACancelledOrRefusedFlowShipsNothingAndClosesTheOverlay) {
    store_->nextResult = 1;  // the player cancels in the store
    ASSERT_TRUE(iap_->BuyGoods(kStarter));
    ASSERT_TRUE(
        Settle([&] { return !overlay_.empty() && overlay_.back() == AppMsg::HideGameLoadingUI; }));
    PumpFrames(30);
    EXPECT_EQ(ReceivedOf("C2S_iap_verify_token"), 0u);
    EXPECT_TRUE(Shipped().empty());

    // A proof the store never issued is refused by the server: overlay closed, nothing shipped.
    overlay_.clear();
    AppFacade::ShowGameLoadingUI();
    data::IapPurchaseData forged;
    forged.purchaseData =
        R"({"orderId":"GPA.9999","productId":"pelorim.debug.starter_pack","purchaseToken":"forged"})";
    ChannelDispatcher::Instance()->Dispatch(ChannelMsg::OnBillingIapPurchased, forged);
    ASSERT_TRUE(Settle([&] { return overlay_.size() == 2; }));
    PumpFrames(30);
    EXPECT_EQ(ReceivedOf("C2S_iap_verify_token"), 1u);
    EXPECT_EQ(ledger_->CreditCount("GPA.9999"), 0);
    EXPECT_TRUE(Shipped().empty());
    EXPECT_EQ(ReceivedOf("C2S_consume_IAP_item"), 0u);
}

TEST_F(IAPCtrlTest, NothingButAnOrderOfTheServerShips) {
    const size_t consumes = ReceivedOf("C2S_consume_IAP_item");
    // A consume reply made on the phone (the publisher wrapper's confirmation by product id).
    auto local = std::make_shared<proto::S2C_consume_IAP_item>();
    local->data.emplace();
    local->data->productId = kStarterItem;
    local->data->count = 1;
    WSNetMgr::Instance()->DispatchLocal(local);
    // A product-id-only consume request reaches the server, which takes nothing back.
    proto::C2S_consume_IAP_item byProduct;
    byProduct.data.emplace();
    byProduct.data->productId = kStarterItem;
    byProduct.data->count = 1;
    ASSERT_TRUE(WSNetMgr::Instance()->Send(byProduct));
    // Items the account lists that are not owed goods: no order id, no count, no "iap_" prefix.
    auto& basic = Info().infoData.basic;
    if (!basic) basic.emplace();
    basic->IAP_items.emplace();
    for (auto [id, order, count] :
         {std::tuple{kStarterItem, "", 1}, {kStarterItem, "o-2", 0}, {kVip, "o-3", 1}}) {
        data::IAPItem item;
        item.id = id;
        if (*order) item.order_id = order;
        item.count = count;
        basic->IAP_items->push_back(item);
    }
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::InfoMerged);
    ASSERT_TRUE(Settle([&] { return ReceivedOf("C2S_consume_IAP_item") == consumes + 1; }));
    PumpFrames(30);
    EXPECT_TRUE(Shipped().empty());
    // Both consume replies name a product, so neither answers one of this controller's consumes.
    // The one confirmed on the device reports the purchase as consumed; the server's answer to a
    // consume by product id (the lobby's) reports nothing.
    EXPECT_EQ(reports_->Count("event(IAPGoods_succeed)"), 1u);
    EXPECT_EQ(reports_->Count("event(IAPGoods_err)"), 0u);
    EXPECT_EQ(ReceivedOf("C2S_consume_IAP_item"), consumes + 1) << "only the test's own request";
}

TEST_F(IAPCtrlTest, AReinstallThatRelistsDeliveredOrdersShipsNothingAgain) {
    Buy(kStarter);
    ASSERT_EQ(Shipped().size(), 1u);
    ASSERT_TRUE(ledger_->IsDelivered("GPA.3300-1"));

    // A reinstall: the stored shipped list is gone, the store still reports the purchase, and
    // the server lists delivered orders again (with count 0), as one that keeps the history does.
    ledger_->SetRelistDelivered(true);
    Restart();
    PrefsUtil::DeleteAll();
    Boot();
    InstallPlatform();
    LoadIAPTable(iapRows_);
    StartIAPCtrl();
    shipped_.clear();
    LogIn();
    ShowLobby();
    ASSERT_TRUE(Settle([&] { return ReceivedOf("C2S_iap_verify_token") == 2; }));
    PumpFrames(60);
    EXPECT_EQ(ledger_->CreditCount("GPA.3300-1"), 1);
    EXPECT_TRUE(Shipped().empty()) << "the delivered order was not shipped again";
    EXPECT_TRUE(iap_->GetShippedOrderIds().empty());
}

TEST_F(IAPCtrlTest, AnOrderOwedAcrossARestartShipsOnceAfterTheLogin) {
    OweOneOrderAndRestart();
    LogIn();  // the login reply lists the owed item before the lobby shows
    ASSERT_TRUE(Settle([&] { return ReceivedOf("C2S_consume_IAP_item") == 2; }));
    EXPECT_TRUE(Shipped().empty()) << "the stored list is read before the first merge";
    ShowLobby();
    ASSERT_TRUE(Settle([&] { return ledger_->IsDelivered("GPA.3300-1"); }));
    EXPECT_TRUE(Shipped().empty());
    EXPECT_TRUE(iap_->GetShippedOrderIds().size() == 1);
}

TEST_F(IAPCtrlTest, ALobbyShownBeforeTheLoginForgetsNoShippedOrder) {
    OweOneOrderAndRestart();
    ShowLobby();  // no account info yet: nothing is known to be gone
    EXPECT_EQ(iap_->GetShippedOrderIds(), std::vector<std::string>{"GPA.3300-1"});
    LogIn();
    ASSERT_TRUE(Settle([&] { return ledger_->IsDelivered("GPA.3300-1"); }));
    EXPECT_TRUE(Shipped().empty());
}

TEST_F(IAPCtrlTest, ASubscriptionIsVerifiedAndHoldsForTheGraceAfterExpiry) {
    store_->subscriptionSeconds = 3600;
    ASSERT_TRUE(iap_->Subscribe(kVip));
    ASSERT_TRUE(Settle([&] { return !subscriptionNotices_.empty() && iap_->GetIAPItem(kVip); }));
    EXPECT_EQ(ReceivedOf("C2S_verify_token"), 1u);
    auto verify = ReceivedData("C2S_verify_token")[0];
    EXPECT_EQ(verify["orderId"], "GPA.3300-1");
    EXPECT_EQ(verify["productId"], kVip);
    EXPECT_TRUE(subscriptionNotices_[0].status);
    EXPECT_EQ(reports_->Count("event(IAPSubscribe_succeed)"), 1u);
    ASSERT_EQ(iap_->GetPendingSubscriptions().size(), 1u);
    ASSERT_TRUE(iap_->GetPendingSubscriptions()[0].second);
    EXPECT_EQ(iap_->GetPendingSubscriptions()[0].second->expire_time, kServerNow + 3600);

    const int64_t expiry = kServerNow + 3600;
    TimeMgr* time = TimeMgr::Instance();
    time->SetServerTime(expiry + 5);
    EXPECT_TRUE(iap_->IsSubscribe(kVip)) << "5 s after expiry";
    EXPECT_TRUE(iap_->IsSubscribe(iap_->GetSubscribeRowIds().front()));
    time->SetServerTime(expiry + 7);
    EXPECT_FALSE(iap_->IsSubscribe(kVip)) << "7 s after expiry";
    EXPECT_FALSE(iap_->IsSubscribe(iap_->GetGoodsRowIds().front())) << "a Goods row";

    // The store reports the subscription again (its purchase history) while the account's item
    // is still valid: recorded, not verified again.
    time->SetServerTime(kServerNow);
    store_->queryBillingPurchaseHistory();
    PumpFrames(10);
    EXPECT_EQ(ReceivedOf("C2S_verify_token"), 1u);
    ASSERT_EQ(iap_->GetPendingSubscriptions().size(), 1u);
    EXPECT_TRUE(iap_->GetPendingSubscriptions()[0].second);
    time->SetServerTime(expiry + 7);

    // Each server-time sync re-verifies an expired recorded subscription.
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::HeartbeatNotice);
    ASSERT_TRUE(Settle([&] { return ReceivedOf("C2S_verify_token") == 2; }));
}

TEST_F(IAPCtrlTest, AnInvalidSubscriptionDropsItsRecord) {
    data::PurchaseData pd;
    pd.orderId = "GPA.forged";
    pd.productId = kVip;
    pd.purchaseToken = "forged";
    ChannelDispatcher::Instance()->Dispatch(ChannelMsg::OnBillingSubscribePurchased, pd);
    ASSERT_TRUE(Settle([&] { return !subscriptionNotices_.empty(); }));
    EXPECT_FALSE(subscriptionNotices_[0].status);
    EXPECT_EQ(reports_->Count("event(IAPSubscribe_err)"), 1u);
    // The invalid reply names no item, so the record of the product stays until it is replaced.
    data::PurchaseData later = pd;
    later.orderId = "GPA.forged-2";
    ChannelDispatcher::Instance()->Dispatch(ChannelMsg::OnBillingSubscribePurchased, later);
    PumpFrames(2);
    ASSERT_EQ(iap_->GetPendingSubscriptions().size(), 1u) << "one record per product";
    EXPECT_EQ(iap_->GetPendingSubscriptions()[0].first.orderId, "GPA.forged-2");
}

TEST_F(IAPCtrlTest, BillingNotReadyStartsNothing) {
    store_->ready = false;
    EXPECT_FALSE(iap_->BuyGoods(kStarter));
    EXPECT_FALSE(iap_->Subscribe(kVip));
    PumpFrames(5);
    EXPECT_TRUE(overlay_.empty());
    EXPECT_EQ(reports_->lines, std::vector<std::string>{});
    EXPECT_EQ(store_->calls.back(), "history");
}

}  // namespace
}  // namespace pelorim::test

namespace pelorim::test {
namespace {

class IAPQuestionsTest : public IAPSessionTest {
  protected:
    void SetUp() override {
        IAPSessionTest::SetUp();
        LogIn();
    }
    LoginModel& Login() {
        return *dynamic_cast<LoginModel*>(ModuleMgr::Instance()->GetModel(LoginModel::Name));
    }
    void GiveItem(const std::string& id, int64_t start, int64_t expire) {
        auto& basic = Info().infoData.basic;
        if (!basic) basic.emplace();
        if (!basic->IAP_items) basic->IAP_items.emplace();
        data::IAPItem item;
        item.id = id;
        item.start_time = start;
        item.expire_time = expire;
        basic->IAP_items->push_back(item);
    }
};

TEST_F(IAPQuestionsTest, TheOfferGateAsksCountryThenLoginDaysThenBalance) {
    struct Case {
        const char* country;
        int32_t days;
        float balance;
        bool allowed;
    };
    for (const Case& c :
         {Case{"BR", 30, 100.0f, false}, Case{"CA", 30, 0.0f, false}, Case{"US", 3, 0.0f, true},
          Case{"US", 2, 10.0f, true}, Case{"US", 2, 9.5f, false}}) {
        Login().loginData->ip_country = c.country;
        Login().loginData->login_days = c.days;
        PlayerFacade::Instance()->SetPayPalBalance(c.balance);
        EXPECT_EQ(iap_->IsPurchaseOfferAllowed(3, 10.0f), c.allowed)
            << c.country << " " << c.days << " " << c.balance;
    }
}

TEST_F(IAPQuestionsTest, SubscribedDaysCountWholeDaysFromTheStart) {
    TimeMgr::Instance()->SetServerTime(kServerNow);
    GiveItem(kVip, kServerNow - (10 * 86400 + 2 * 3600), kServerNow + 86400);
    EXPECT_EQ(iap_->GetCurrSubscribeDays(kVip), 10);
    // Past the expiry and its grace, the count stops at the expiry.
    TimeMgr::Instance()->SetServerTime(kServerNow + 5 * 86400);
    EXPECT_EQ(iap_->GetCurrSubscribeDays(kVip), 11);
    EXPECT_EQ(iap_->GetCurrSubscribeDays("pelorim.debug.other"), 0);
}

TEST_F(IAPQuestionsTest, AReleaseBuildUsesTheReleaseProductIds) {
    ShowLobby();
    EXPECT_EQ(iap_->GetProductDetails().subs_list, std::vector<std::string>{kVip});
    EXPECT_NE(iap_->GetIAPRowByProductId(kStarter), nullptr);
    AppConst().DefaultBuildType = static_cast<int32_t>(BuildType::Release);
    Channel::Init(channel_);  // the holder takes the release flag from the channel's answer
    ASSERT_TRUE(Channel::IsRelease());
    ShowLobby();
    EXPECT_EQ(iap_->GetProductDetails().subs_list, std::vector<std::string>{"pelorim.vip_weekly"});
    EXPECT_EQ(iap_->GetIAPRowByProductId(kStarter), nullptr);
    ASSERT_NE(iap_->GetIAPRowByProductId("pelorim.starter_pack"), nullptr);
    TimeMgr::Instance()->SetServerTime(kServerNow);
    GiveItem("pelorim.vip_weekly", kServerNow, kServerNow + 60);
    EXPECT_TRUE(iap_->IsSubscribe(iap_->GetSubscribeRowIds().front()));
    EXPECT_EQ(store_->calls.back(), "history");
}

class IAPOtherRowsTest : public IAPSessionTest {
  protected:
    void SetUp() override {
        iapRows_ = json::Json::parse(
            R"([{"id": 1, "productType": "Gift", "debug_productId": "d", "productId": "p"}])");
        IAPSessionTest::SetUp();
    }
};

TEST_F(IAPOtherRowsTest, ATableWithoutGoodsOrSubscriptionsQueriesNothingAndTriesAgainAtLogin) {
    ShowLobby();
    EXPECT_FALSE(iap_->IsInitialized());
    EXPECT_NE(iap_->GetIAPRowByProductId("d"), nullptr) << "other rows are only indexed";
    LogIn();
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::ReloginSucceeded);
    EXPECT_FALSE(iap_->IsInitialized());
    EXPECT_TRUE(store_->calls.empty());
}

}  // namespace
}  // namespace pelorim::test

namespace pelorim::test {
namespace {

class IAPChannelBillingTest : public IAPSessionTest {};

// Without an installed store the purchase controller talks to the active channel. The desktop
// channel has no store unless its simulated answers are on; then a "subs_" product's flow reports
// a subscription purchase that the server, which never sold it, refuses.
TEST_F(IAPChannelBillingTest, TheDesktopChannelsStoreIsReachedThroughTheChannel) {
    IAPBilling::Set(nullptr);
    Channel::Init(channel_);
    LogIn();
    ShowLobby();
    EXPECT_TRUE(log_.ContainsSubstring("[BaseChannel]登录后查询商品属性"));
    EXPECT_FALSE(iap_->BuyGoods(kStarter)) << "no store on the desktop";

    FrameworkAppConfig().SimulatedChannelAnswers = true;
    ASSERT_TRUE(iap_->Subscribe("subs_vip"));
    EXPECT_TRUE(log_.ContainsSubstring("[BaseChannel]调起IAP: productID:subs_vip"));
    ASSERT_TRUE(Settle([&] { return !subscriptionNotices_.empty(); }));
    EXPECT_EQ(ReceivedData("C2S_verify_token").at(0)["productId"], "subs_vip");
    EXPECT_FALSE(subscriptionNotices_[0].status);
    EXPECT_EQ(reports_->Count("event(IAPSubscribe_err)"), 1u);
    EXPECT_EQ(overlay_.back(), AppMsg::HideGameLoadingUI);
}

}  // namespace
}  // namespace pelorim::test

namespace pelorim::test {
namespace {

class IAPAndroidStoreTest : public IAPSessionTest {
  protected:
    void SetUp() override {
        androidStore_ = true;
        IAPSessionTest::SetUp();
    }
};

// The shipped road on a phone without a phone: the Android channel's Java calls reach the
// simulated channel object, whose store answers through "[Channel]" on a later frame.
TEST_F(IAPAndroidStoreTest, AOneTimePurchaseThroughTheAndroidChannelShipsOnce) {
    LogIn();
    ShowLobby();
    ASSERT_TRUE(iap_->BuyGoods(kStarter));
    ASSERT_TRUE(Settle([&] { return reports_->Count("event(IAPGoods_succeed)") == 1; }));
    ASSERT_EQ(Shipped().size(), 1u);
    EXPECT_EQ(Shipped()[0].IAPItem->order_id, "sim-order-1");
    EXPECT_EQ(Shipped()[0].IAPItem->id, kStarterItem);
    EXPECT_TRUE(ledger_->IsDelivered("sim-order-1"));
    EXPECT_EQ(ReceivedOf("C2S_consume_IAP_item"), 1u);

    // Cancelled in the store: nothing verified, nothing shipped.
    ChannelSimulatedPlugin::Install().settings().billingResultCode =
        ChannelSimulatedPlugin::kBillingUserCanceled;
    ASSERT_TRUE(iap_->BuyGoods(kStarter));
    ASSERT_TRUE(Settle(
        [&] { return overlay_.back() == AppMsg::HideGameLoadingUI && overlay_.size() >= 4; }));
    PumpFrames(30);
    EXPECT_EQ(ReceivedOf("C2S_iap_verify_token"), 1u);
    EXPECT_EQ(Shipped().size(), 1u);
}

// The lobby's consumes by product id (InAppCtrl) beside this controller's by order id: both
// are answered with S2C_consume_IAP_item.
class IAPConsumeRepliesTest : public IAPCtrlTest {
  protected:
    void SetUp() override {
        IAPCtrlTest::SetUp();
        inApp_ = std::make_shared<InAppCtrl>();
        inApp_->Construct();
        inApp_->Init();
    }
    void TearDown() override {
        inApp_->Dispose();
        IAPCtrlTest::TearDown();
    }
    std::shared_ptr<InAppCtrl> inApp_;
};

TEST_F(IAPConsumeRepliesTest, OnlyTheAnswerToTheLobbysOwnConsumeEndsItsPurchasePoll) {
    inApp_->BuyThroughChannel(kStarter);
    ASSERT_TRUE(inApp_->IsPolling());
    // The purchase controller ships the order and consumes it by order id.
    Buy(kStarter);
    PumpFrames(5);
    EXPECT_EQ(reports_->Count("event(IAPGoods_succeed)"), 1u);
    EXPECT_TRUE(inApp_->IsPolling()) << "that answer is the purchase controller's alone";

    // The lobby's sweep consumes the listed item by product id; its answer ends the poll.
    const size_t consumes = ReceivedOf("C2S_consume_IAP_item");
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchEnterLobby);
    ASSERT_TRUE(Settle([&] { return !inApp_->IsPolling(); }));
    auto sent = ReceivedData("C2S_consume_IAP_item");
    ASSERT_EQ(sent.size(), consumes + 1);
    EXPECT_EQ(sent.back()["productId"], kStarterItem);
    PumpFrames(5);
    EXPECT_EQ(reports_->Count("event(IAPGoods_succeed)") + reports_->Count("event(IAPGoods_err)"),
              1u)
        << "and it reports nothing about the purchase";
    EXPECT_EQ(WSNetDispatcher::Instance()->Replies().Outstanding(), 0u);
}

TEST_F(IAPConsumeRepliesTest, APublisherConsumeConfirmedOnTheDeviceIsHeardButAnswersNoRequest) {
    server_->On("C2S_consume_IAP_item", server::PurchaseScript::Record());  // never answered
    ASSERT_TRUE(iap_->BuyGoods(kStarter));
    ASSERT_TRUE(Settle([&] {
        return ReceivedOf("C2S_consume_IAP_item") == 1 &&
               WSNetDispatcher::Instance()->Replies().Outstanding("S2C_consume_IAP_item") == 1;
    }));
    inApp_->BuyThroughChannel(kStarter);
    ASSERT_TRUE(inApp_->IsPolling());

    // What the publisher wrapper hands over once the native side consumed the item.
    auto confirmed = std::make_shared<proto::S2C_consume_IAP_item>();
    auto& data = confirmed->data.emplace();
    data.productId = kStarterItem;
    data.count = 1;
    data.status = 0;
    WSNetMgr::Instance()->DispatchLocal(confirmed);
    PumpFrames(2);
    EXPECT_EQ(reports_->Count("event(IAPGoods_succeed)"), 1u);
    EXPECT_FALSE(inApp_->IsPolling());
    EXPECT_EQ(WSNetDispatcher::Instance()->Replies().Outstanding("S2C_consume_IAP_item"), 1u)
        << "the server's answer to the order's consume is still to come";
}

}  // namespace
}  // namespace pelorim::test
