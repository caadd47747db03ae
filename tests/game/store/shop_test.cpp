// The shop against the local game server on the in-memory network: the three lists as billing
// allows, money purchases delivered through the purchase controller's verified shipping, and
// diamond purchases that give their props only once the server accepted the spend.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/renderer.h"
#include "engine/resources.h"
#include "framework/core/dispatchers.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/net/protocol/purchase_records.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/net/ws_net_mgr.h"
#include "game/board/prop_model.h"
#include "game/data/player_facade.h"
#include "game/data/shared_records.h"
#include "game/store/shop_ui.h"
#include "server/credit_script.h"
#include "server/game_server.h"
#include "tests/game/cashout/cashout_fixture.h"
#include "tests/game/cashout/held_replies.h"

namespace pelorim::test {
namespace {

// Paid rows 1 to 3 are sold by the shipped IAP rows (shopid 1 to 3); 4 and 5 cost diamonds.
json::Json ShopPaidRows() {
    // The money cost is the same 0.99 in each row, diamond rows included, so diamondsCost is what
    // a diamond spend goes by. The type picks the list: 1 fills the gift list, 2 the prop list and
    // 3 the diamond list.
    auto row = [](int id, int type, const char* name, const char* tips, json::Json param,
                  int diamonds) {
        return json::Json{
            {"id", id},       {"type", type}, {"PropName", name},        {"PropTips", tips},
            {"param", param}, {"cost", 0.99}, {"diamondsCost", diamonds}};
    };
    // The param column holds Prop ids, not amounts. Row 1 with {3, 12} gives Prop 3 (one Bomb) and
    // Prop 12 (two Skips); rows 2 and 4 both point at Prop 4, three Universals, once for money and
    // once for 50 diamonds. Changing a row shifts the list counts and texts expected below.
    return json::Json::array({
        row(1, 1, "Bomb and skips", "", {3, 12}, 0),
        row(2, 2, "Universal x3", "Matches any face", {4}, 0),
        row(3, 1, "Mystery", "", {13}, 0),
        row(4, 3, "Universal x3", "For fifty", {4}, 50),
        row(5, 3, "Skip x2", "For twenty", {12}, 20),
    });
}

json::Json ShopPropRows() {
    // PropType 1 is Universal, 2 is Skip and 3 is Bomb. Row 13 has kind 4 on purpose: it has no
    // name to show and no counter to raise.
    auto row = [](int id, int type, int quantity) {
        return json::Json{{"id", id}, {"PropType", type}, {"Quantity", quantity}};
    };
    return json::Json::array(
        {row(1, 1, 1), row(2, 2, 1), row(3, 3, 1), row(4, 1, 3), row(12, 2, 2), row(13, 4, 5)});
}

// Fixture that adds the shop's models and controller to the cash-out session and records the
// messages they send out, so that a test can compare tips, reward tips and money layouts with
// exact lists.
class ShopTest : public CashOutTest {
  protected:
    // The tables are filled in the constructor because gtest runs it before SetUp, so the rows are
    // in place when the base set-up starts.
    ShopTest() {
        extraTables_["Paid"] = ShopPaidRows();
        extraTables_["Prop"] = ShopPropRows();
    }

    void SetUp() override {
        CashOutTest::SetUp();
        props_ = AddModel<PropModel>();
        shop_ = AddModel<ShopModel>();
        shopUI_ = AddUICtrl<ShopUICtrl>();
        // The pointer form of any_cast gives null for another payload type, so a tip sent as
        // something other than std::string leaves no entry here instead of failing the test.
        subs_ += AppMsgDispatcher::Instance()->Subscribe(
            AppMsg::ShowTips, Listener<std::any>(this, [this](const std::any& arg) {
                if (auto* text = std::any_cast<std::string>(&arg)) tips_.push_back(*text);
            }));
        subs_ += UICtrlMsgDispatcher::Instance()->Subscribe(
            UICtrlMsg::OpenRewardTipUI, Listener<std::any>(this, [this](const std::any& arg) {
                if (auto* text = std::any_cast<std::string>(&arg)) rewardTips_.push_back(*text);
            }));
        subs_ += UICtrlMsgDispatcher::Instance()->Subscribe(
            UICtrlMsg::SetMoneyLayout, Listener<std::any>(this, [this](const std::any& arg) {
                if (auto* data = std::any_cast<MoneyLayoutData>(&arg)) layouts_.push_back(*data);
            }));
        subs_ += ModelMsgDispatcher::Instance()->Subscribe(
            ModelMsg::DiamondsChanged,
            Listener<std::any>(this, [this](const std::any&) { ++diamondEvents_; }));
        // Entering comes after the subscriptions, so messages sent while the player enters are
        // recorded too; a test that expects an empty tips_ covers that phase as well.
        Enter();
        props_->EnsureAllProps();
    }

    // The server keeps its own diamond balance and refuses a spend above it.
    void ServerDiamonds(int32_t balance) {
        // The balance is a member, so it carries over from one request to the next. Calling this
        // again resets it, which the table-driven test does for each case.
        serverCredit_ = balance;
        server_->On("C2S_update_credit", [this](const server::ReceivedMessage& m) {
            const json::Json data = server::Script::RequestData(m);
            const int32_t change = data.value("change", 0);
            // A spend arrives as a negative change. With a balance of 10 and a change of -50 the
            // sum is -40, so the spend is refused and the balance stays 10; a balance of 50 ends
            // at exactly 0 and is accepted. A request without the field counts as 0.
            if (serverCredit_ + change < 0) return server::Script::Refuse("No Enough Diamonds!")(m);
            serverCredit_ += change;
            return server::Script::Reply({{"credit", serverCredit_}})(m);
        });
    }

    // The returned pointer does not own the view. Use it only while the shop is open: after
    // CloseShopUI the controller's ViewNow is null.
    ShopUI* OpenShop() {
        Open(UICtrlMsg::OpenShopUI);
        return shopUI_->ViewNow().get();
    }
    std::shared_ptr<const PaidVO> Paid(int32_t id) const {
        return PaidVOModel::Instance()->GetVO(id);
    }
    int32_t Count(PropType type) const { return props_->GetPropCount(type); }

    PropModel* props_ = nullptr;
    ShopModel* shop_ = nullptr;
    ShopUICtrl* shopUI_ = nullptr;
    std::vector<std::string> tips_;
    std::vector<std::string> rewardTips_;
    std::vector<MoneyLayoutData> layouts_;
    int diamondEvents_ = 0;
    int32_t serverCredit_ = 0;
};

TEST_F(ShopTest, BillingNotReadyEmptiesTheMoneyListsAndStillShowsTheDiamondList) {
    // Billing has to be switched off before the shop opens, because opening already fills the gift
    // list and gives the first tip.
    store_->ready = false;
    ShopUI* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->View(), nullptr);
    EXPECT_EQ(UiDriver::Count(shop->GiftList()), 0);
    EXPECT_EQ(tips_, std::vector<std::string>{"initialization failed"});
    ASSERT_FALSE(layouts_.empty());
    EXPECT_EQ(layouts_.back().style, MoneyLayoutStyle::ShopUI);
    EXPECT_TRUE(layouts_.back().isOpen);

    // Switching to the prop list needs billing again, so it adds a second tip; the diamond list
    // opened next adds none, which is why the size is still 2 further down.
    UiDriver::Click(shop->View()->m_child4);
    EXPECT_EQ(UiDriver::Count(shop->PropList()), 0);
    EXPECT_EQ(tips_.size(), 2u);

    UiDriver::Click(shop->View()->m_child5);
    // Rows 4 and 5 are listed although billing is off. The count is asserted first because the
    // next line reads child 0.
    ASSERT_EQ(UiDriver::Count(shop->DiamondList()), 2);
    auto* first = dynamic_cast<G011_shop::com_diamonds*>(shop->DiamondList()->GetChildAt(0));
    ASSERT_NE(first, nullptr);
    // The amount comes from the Prop row behind param (Prop 4, quantity 3), and the price below
    // from diamondsCost, not from the 0.99 in cost.
    EXPECT_EQ(UiDriver::Text(first->m_child8), "x3");
    EXPECT_EQ(UiDriver::Text(first->m_child9), "For fifty");
    EXPECT_EQ(UiDriver::Text(first->m_child3->m_child1), "50");
    EXPECT_EQ(UiDriver::Page(first->m_child3->m_controller0), 1);
    EXPECT_EQ(tips_.size(), 2u);

    // A money purchase is refused by the purchase controller, and the shop says so.
    EXPECT_FALSE(shop_->BuyPaidItem(*Paid(1)));

    Open(UICtrlMsg::CloseShopUI);
    EXPECT_FALSE(layouts_.back().isOpen);
    EXPECT_EQ(shopUI_->ViewNow(), nullptr);
}

TEST_F(ShopTest, BillingReadyListsTheMoneyRowsWithTheirStorePrices) {
    // The prefab hands out this one shared sprite, so the icon checks below compare pointers: they
    // pass for this very object, not for an equal copy. It is registered before the shop opens
    // because the pack shows its icon as soon as the list is built.
    auto icon = std::make_shared<engine::Sprite>();
    icon->name = "shop icon 1";
    // A sprite in the resources is an object whose renderer draws it.
    eng().resources().RegisterPrefab("Atlas/ShopIcon/1", [icon](engine::GameObject& root) {
        root.AddComponent<engine::SpriteRenderer>()->sprite = icon;
    });
    ShopUI* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(UiDriver::Count(shop->GiftList()), 2);  // Paid rows 1 and 3
    auto* pack = dynamic_cast<G011_shop::com_giftPackage*>(shop->GiftList()->GetChildAt(0));
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(UiDriver::Text(pack->m_child3), "Bomb and skips");
    EXPECT_EQ(UiDriver::Text(pack->m_child9), "1");   // Bomb
    EXPECT_EQ(UiDriver::Text(pack->m_child10), "2");  // Skip
    EXPECT_EQ(pack->m_child15->texture, icon);
    EXPECT_EQ(shop->GetShopIcon(1), icon);  // loaded once, kept with the view
    // The expected price is looked up the long way, from shop id to IAP row to product id to price
    // text, so the test does not depend on a fixed price string.
    EXPECT_EQ(UiDriver::Text(pack->m_child14->m_child1),
              iap_->GetPriceText(IAPCtrl::GetProductId(*shop_->FindIAPVOByShopId(1))));

    UiDriver::Click(shop->View()->m_child4);
    ASSERT_EQ(UiDriver::Count(shop->PropList()), 1);
    auto* prop = dynamic_cast<G011_shop::com_props*>(shop->PropList()->GetChildAt(0));
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(UiDriver::Page(prop->m_controller0), 0);  // Universal
    EXPECT_EQ(UiDriver::Text(prop->m_child4), "x3");
    EXPECT_EQ(UiDriver::Text(prop->m_child11), "Matches any face");
    EXPECT_TRUE(tips_.empty());

    // A second open while the shop is open builds nothing new.
    Open(UICtrlMsg::OpenShopUI);
    // Equal pointers show that the view was kept; a rebuilt one would also leave the raw pointer
    // in shop dangling.
    EXPECT_EQ(shopUI_->ViewNow().get(), shop);
}

TEST_F(ShopTest, AVerifiedGiftPackGivesEachPropWithItsTipInOneAddition) {
    // The starting counts are read, not assumed, since the player may already own props; the
    // checks below are differences from them.
    const int32_t bombs = Count(PropType::Bomb), skips = Count(PropType::Skip);
    ShopUI* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    auto* pack = dynamic_cast<G011_shop::com_giftPackage*>(shop->GiftList()->GetChildAt(0));
    ASSERT_NE(pack, nullptr);
    UiDriver::Click(pack->m_child14);
    // The purchase takes several frames to be verified and shipped. The wait covers both the
    // shipping record and the tips, so it does not matter which of them shows up first.
    ASSERT_TRUE(Settle([&] { return !shipped_.empty() && !rewardTips_.empty(); }));
    ASSERT_EQ(shipped_.size(), 1u);
    // The tips follow the order of param: Prop 3 first, then Prop 12.
    EXPECT_EQ(rewardTips_, (std::vector<std::string>{"get Bomb x1", "get Skip x2"}));
    EXPECT_EQ(Count(PropType::Bomb), bombs + 1);
    EXPECT_EQ(Count(PropType::Skip), skips + 2);
    EXPECT_TRUE(log_.ContainsSubstring("商品发货!"));
}

TEST_F(ShopTest, UnknownPropKindsShowATipOnlyAndUndeliverableMessagesChangeNothing) {
    const int32_t universal = Count(PropType::Universal);
    shop_->DeliverPaidItem(*Paid(3));  // a prop of kind 4
    // The two spaces are intended: kind 4 has an empty name between "get " and " x5".
    EXPECT_EQ(rewardTips_, std::vector<std::string>{"get  x5"});
    EXPECT_EQ(Count(PropType::Universal), universal);

    // Tips and log are emptied so that the checks after the next dispatch see its effects alone,
    // not those of the direct delivery above.
    rewardTips_.clear();
    log_.Clear();
    data::PurchaseIAPItem refused;
    refused.status = false;
    // The refused message names a product that does exist, so its status is the one reason for
    // nothing being delivered.
    refused.IAPItem.emplace().id = IAPCtrl::GetProductId(*shop_->FindIAPVOByShopId(2));
    // No frames are pumped after the dispatch: the notice is handled inside the call, so its
    // results can be read at once.
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::GoodsItemNotice, std::any(refused));
    EXPECT_TRUE(rewardTips_.empty());
    EXPECT_FALSE(log_.ContainsSubstring("商品发货!"));
    EXPECT_EQ(Count(PropType::Universal), universal);

    // The server's item name ("iap_" + product) finds its row as well.
    data::PurchaseIAPItem delivered = refused;
    delivered.status = true;
    // Only the status and the id differ from the refused message. With the prefix the id still
    // leads to Paid row 2, whose Prop 4 adds three Universals.
    delivered.IAPItem->id = "iap_" + *refused.IAPItem->id;
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::GoodsItemNotice, std::any(delivered));
    EXPECT_EQ(Count(PropType::Universal), universal + 3);

    // A row that no IAP row sells cannot be bought.
    EXPECT_FALSE(shop_->BuyPaidItem(*Paid(4)));
    EXPECT_TRUE(log_.ContainsSubstring("未找到内购id:4"));
}

TEST_F(ShopTest, DiamondPurchasesGiveThePropsOnlyOnceTheServerAcceptedTheSpend) {
    struct Case {
        int32_t clientCredit;
        int32_t serverCredit;
        bool sent;
        bool given;
        int32_t creditAfter;
        const char* tip;
    };
    // Paid row 4 costs 50. With 49 the client refuses by itself and sends nothing; 50 is exactly
    // enough and leaves 0.
    const Case cases[] = {
        {49, 49, false, false, 49, "not diamond value!"},
        {50, 50, true, true, 0, nullptr},
        // The server knows a lower balance than the client shows: it refuses, nothing is given.
        {60, 10, true, false, 60, "No Enough Diamonds!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clientCredit);
        ServerDiamonds(c.serverCredit);
        prefs_->SetCredit(c.clientCredit);
        tips_.clear();
        diamondEvents_ = 0;
        // Requests are counted over the whole session and the loop reuses one fixture, so each
        // case compares with the count before it.
        const size_t sentBefore = ReceivedOf("C2S_update_credit");
        const int32_t universal = Count(PropType::Universal);

        const ShopModel::DiamondBuy outcome = shop_->BuyWithDiamonds(Paid(4));
        EXPECT_EQ(outcome == ShopModel::DiamondBuy::Sent, c.sent);
        EXPECT_EQ(Count(PropType::Universal), universal);  // nothing before the answer
        // The result is not asserted because a purchase that was never sent has nothing pending.
        // The extra frames give a late request or a second delivery time to show up in the checks.
        Settle([&] { return !shop_->IsDiamondPurchasePending(); });
        PumpFrames(3);

        EXPECT_EQ(ReceivedOf("C2S_update_credit"), sentBefore + (c.sent ? 1 : 0));
        EXPECT_EQ(Count(PropType::Universal), universal + (c.given ? 3 : 0));
        EXPECT_EQ(prefs_->GetCredit(), c.creditAfter);
        if (c.given) {
            EXPECT_GE(diamondEvents_, 1);  // the money bar hears of the new balance
        }
        EXPECT_EQ(tips_, c.tip ? std::vector<std::string>{c.tip} : std::vector<std::string>{});
    }
}

TEST_F(ShopTest, OneDiamondPurchaseWaitsForItsAnswerAtATime) {
    ServerDiamonds(100);
    prefs_->SetCredit(100);
    // This handler replaces the answering one, so the first purchase stays pending. Both balances
    // of 100 would cover two spends of 20, so Busy below cannot come from a lack of diamonds.
    server_->On("C2S_update_credit", server::Script::Stall());
    ASSERT_EQ(shop_->BuyWithDiamonds(Paid(5)), ShopModel::DiamondBuy::Sent);
    EXPECT_EQ(shop_->BuyWithDiamonds(Paid(5)), ShopModel::DiamondBuy::Busy);
    PumpFrames(3);
    EXPECT_EQ(ReceivedOf("C2S_update_credit"), 1u);
}

// The local server's own diamond balances (its credit script) in place of the stand-in above.
class ShopCreditTest : public ShopTest {
  protected:
    void SetUp() override {
        ShopTest::SetUp();
        // The ledger needs the book_ made by the base set-up, so it comes last. Tests of this
        // class should not call ServerDiamonds, which registers its own handler for the same
        // message.
        credits_ = std::make_shared<server::CreditLedger>(book_);
        server::CreditScript::Install(*server_, credits_);
    }
    // The balance the server keeps for the player, and the one the client shows.
    void Balances(int32_t server, int32_t client) {
        credits_->SetBalance(book_->UidOf(1), server);
        prefs_->SetCredit(client);
    }
    // A reward helper's credit change: it waits for nothing.
    static bool RewardChange(int32_t change) {
        // The change travels as the same C2S_update_credit as the shop's spend, with a negative
        // value for a spend. That is what lets these tests put two answers of one kind in flight
        // together.
        return PlayerFacade::Instance()->AddOrSpendDiamonds(change, MoneyConfRow{"Task", 1},
                                                            "reward");
    }
    void AwaitCreditReplies(size_t requests) {
        // The number is a session total, not a count of new requests, so callers add what was sent
        // before. A received request is not yet an answered one, hence the wait for the shop and
        // then some frames for the reward's answer, which has no pending flag here.
        ASSERT_TRUE(Settle([&] { return ReceivedOf("C2S_update_credit") >= requests; }));
        Settle([&] { return !shop_->IsDiamondPurchasePending(); });
        PumpFrames(5);
    }

    std::shared_ptr<server::CreditLedger> credits_;
};

TEST_F(ShopCreditTest, TheAnswerToAnEarlierRewardChangeNeitherGivesNorWithholdsTheShopsProps) {
    struct Case {
        const char* what;
        int32_t server;
        int32_t reward;  // sent just before the shop's spend of 50
        bool given;
        int32_t after;  // both balances once both are answered
    };
    // The server works through the two changes in order: 60 - 50 = 10, then 10 - 50 is refused; 50
    // - 60 is refused, then 50 - 50 = 0; 20 + 40 = 60, then 60 - 50 = 10.
    const Case cases[] = {
        // The reward's spend is accepted, the shop's refused: no props without paying.
        {"reward accepted, spend refused", 60, -50, false, 10},
        // The reward's spend is refused, the shop's accepted: the player gets what was paid.
        {"reward refused, spend accepted", 50, -60, true, 0},
        // A reward that adds: both accepted, the props given once.
        {"reward adds, spend accepted", 20, 40, true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The client shows 100 in each case, so its own check lets the spend of 50 through and the
        // server decides. Ending at the server's figure also shows that the client takes the
        // balance from the answers: 100 - 50 - 50 would give 0, not the 10 of the first case.
        Balances(c.server, 100);
        tips_.clear();
        const size_t before = ReceivedOf("C2S_update_credit");
        const int32_t universal = Count(PropType::Universal);
        // The reward goes first, so its answer arrives while the shop is already waiting for its
        // own.
        ASSERT_TRUE(RewardChange(c.reward));
        ASSERT_EQ(shop_->BuyWithDiamonds(Paid(4)), ShopModel::DiamondBuy::Sent);
        AwaitCreditReplies(before + 2);
        EXPECT_FALSE(shop_->IsDiamondPurchasePending());
        EXPECT_EQ(Count(PropType::Universal), universal + (c.given ? 3 : 0));
        EXPECT_EQ(credits_->Balance(book_->UidOf(1)), c.after);
        EXPECT_EQ(prefs_->GetCredit(), c.after) << "each answer booked once, in order";
        if (!c.given) {
            EXPECT_EQ(tips_, std::vector<std::string>{server::CreditLedger::kTooLow});
        }
    }
}

TEST_F(ShopCreditTest, ASpendOutWhenTheLinkDropsGivesNothingAndItsItemIsNotBoughtAgain) {
    Balances(100, 100);
    server_->On("C2S_update_credit", server::Script::Stall());
    const int32_t universal = Count(PropType::Universal);
    ASSERT_EQ(shop_->BuyWithDiamonds(Paid(4)), ShopModel::DiamondBuy::Sent);
    ASSERT_TRUE(Settle([&] { return ReceivedOf("C2S_update_credit") == 1; }));
    // The link is closed with the spend received but unanswered. The wait must end within this
    // call, as no frame is pumped before the check.
    WSNetMgr::Instance()->Close();
    EXPECT_FALSE(shop_->IsDiamondPurchasePending()) << "the wait ends with the link";
    EXPECT_EQ(Count(PropType::Universal), universal);

    // The answering script goes back in before the new login, so the requests sent from here on
    // get replies.
    server::CreditScript::Install(*server_, credits_);
    LogIn();
    prefs_->SetCredit(100);
    ASSERT_TRUE(RewardChange(5));
    // Whether the server took the lost spend is unknown: that item is not paid for again, another
    // one is.
    EXPECT_EQ(shop_->BuyWithDiamonds(Paid(4)), ShopModel::DiamondBuy::Busy);
    const int32_t skip = Count(PropType::Skip);
    ASSERT_EQ(shop_->BuyWithDiamonds(Paid(5)), ShopModel::DiamondBuy::Sent);
    // The three requests are the stalled spend, the reward and the purchase of row 5; the Busy
    // attempt sends none.
    AwaitCreditReplies(3);
    EXPECT_EQ(ReceivedOf("C2S_update_credit"), 3u);
    EXPECT_EQ(Count(PropType::Universal), universal) << "nothing for the spend lost with the link";
    EXPECT_GT(Count(PropType::Skip), skip) << "given, for the spend answered";
    // The ledger starts at 100, the reward adds 5 and row 5 costs 20, which leaves 85. Had the
    // stalled spend of 50 counted, it would be 35.
    const int32_t after = 105 - Paid(5)->diamondsCost;  // the lost spend was never applied
    EXPECT_EQ(credits_->Balance(book_->UidOf(1)), after);
    EXPECT_EQ(prefs_->GetCredit(), after);
}

TEST_F(ShopCreditTest, ASpendTheServerTookWhoseAnswerWasLostWithTheLinkIsNotPaidAgain) {
    Balances(100, 100);
    HeldReplies held;
    // Unlike Stall, this runs the real credit script and holds back only the reply, so the ledger
    // drops from 100 to 50 while the client hears nothing.
    server_->On("C2S_update_credit", held.Hold(server::CreditScript::Update(credits_)));
    const int32_t universal = Count(PropType::Universal);
    ASSERT_EQ(shop_->BuyWithDiamonds(Paid(4)), ShopModel::DiamondBuy::Sent);
    ASSERT_TRUE(Settle([&] { return held.Held() == 1; }));
    EXPECT_EQ(credits_->Balance(book_->UidOf(1)), 50) << "the server took the spend";
    WSNetMgr::Instance()->Close();
    EXPECT_FALSE(shop_->IsDiamondPurchasePending());

    server::CreditScript::Install(*server_, credits_);
    LogIn();
    // For the client this looks the same as the stalled spend of the previous test, so it has to
    // answer Busy in both; paying again here would take the diamonds twice.
    EXPECT_EQ(shop_->BuyWithDiamonds(Paid(4)), ShopModel::DiamondBuy::Busy);
    PumpFrames(5);
    EXPECT_EQ(ReceivedOf("C2S_update_credit"), 1u) << "no second spend for the same item";
    EXPECT_EQ(credits_->Balance(book_->UidOf(1)), 50) << "paid once";
    EXPECT_EQ(Count(PropType::Universal), universal) << "nothing given without its answer";
}

TEST_F(ShopCreditTest, AGivenUpSpendKeepsItsAnswerFromTheNextCreditChange) {
    Balances(100, 100);
    const int32_t universal = Count(PropType::Universal);
    ASSERT_EQ(shop_->BuyWithDiamonds(Paid(4)), ShopModel::DiamondBuy::Sent);
    // The shop goes away (the run ends) before the answer; a reward helper's change follows.
    shop_->Dispose();
    // The server takes the shop's 50 first, leaving 50, so this spend of 60 is refused. If the two
    // answers were mixed up, the reward would be booked as accepted.
    ASSERT_TRUE(RewardChange(-60));
    AwaitCreditReplies(2);
    EXPECT_EQ(Count(PropType::Universal), universal) << "nobody waits for the props any more";
    EXPECT_EQ(credits_->Balance(book_->UidOf(1)), 50) << "the reward's spend was refused";
    EXPECT_EQ(prefs_->GetCredit(), 50);
    // The abandoned spend has used up its own answer. One left outstanding would be matched with
    // the reply to a later request.
    EXPECT_EQ(WSNetDispatcher::Instance()->Replies().Outstanding(), 0u);
}

}  // namespace
}  // namespace pelorim::test
