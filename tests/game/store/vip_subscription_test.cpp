// The VIP subscription's product and screen on the purchase session of the cash-out tests.
#include "game/store/vip_subscription.h"

#include <gtest/gtest.h>

#include "framework/net/login_model.h"
#include "game/cashout/card_helper.h"
#include "game/cashout/exchange_common.h"
#include "tests/game/cashout/cashout_fixture.h"
#include "tests/support/log_capture.h"

namespace pelorim::test {
namespace {

using D = UiDriver;

// The constructor supplies the card rows before any SetUp runs; each test then enters the game,
// sets its account state and reads the result off the opened view.
class VIPTest : public CashOutTest {
  protected:
    VIPTest() {
        // Two VIP cards for players nobody invited (the first one is shown), one for invited
        // players, and a card of another kind.
        auto card = [](int32_t id, bool iscode, int32_t kind, int32_t dollars,
                       std::vector<int32_t> missions) {
            // iscode and cardType_1 are what the tests' card choice turns on; the dollars and
            // missions only make the chosen card recognisable on screen.
            return json::Json{{"id", id},
                              {"isServer", true},
                              {"OutputCardType", 1},
                              {"iscode", iscode},
                              {"CardType", 2},
                              {"CardDenomination", dollars},
                              {"Status", {1, 2, 3, 4}},
                              {"MissionIDArray", missions},
                              {"cardType_1", kind}};
        };
        // The order matters: card 1 comes first, so ignoring the kind would show $100, and card 6
        // fits an uninvited player as well as card 5, so taking a later match would show $60
        // instead of $50.
        extraTables_["ActivityCard"] =
            json::Json::array({card(1, false, 0, 100, {1}), card(5, false, 2, 50, {}),
                               card(6, false, 2, 60, {1}), card(7, true, 2, 80, {1})});
    }
    // The base session has to exist before the models and controllers are added, and all of them
    // before the lobby is shown.
    void SetUp() override {
        CashOutTest::SetUp();
        AddModel<Exchange_CommonModel>();
        AddCtrl<Exchange_CommonCtrl>();
        AddModel<VIPModel>();
        AddCtrl<VIPCtrl>();
        vipUI_ = AddUICtrl<VIPUICtrl>();
        // The purchases list their rows when the start-up shows the lobby.
        ShowLobby();
        // Channel toasts are collected in order, so a test can tell a silent refusal from one that
        // informs the player.
        subs_ += AppMsgDispatcher::Instance()->Subscribe(
            AppMsg::ShowChannelToast, Listener<std::any>(this, [this](const std::any& arg) {
                if (auto* text = std::any_cast<std::string>(&arg)) nativeToasts_.push_back(*text);
            }));
    }
    // Returns null when the screen refuses to open. The pointer does not own the view, so fetch it
    // again after a close, or hold ViewNow() to keep the object alive.
    VIPUI* OpenVIP() {
        Open(UICtrlMsg::OpenVIPUI);
        return vipUI_->ViewNow().get();
    }
    // The account's subscription item, valid for three more days.
    void Subscribe() {
        // Each call appends an item and creates the optional parts of the account on demand. A
        // test that needs an unsubscribed account again has to clear the list itself.
        data::IAPItem item;
        item.id = VIPSubscriptionProduct::GetProductId();
        item.order_id = "GPA.1234-5678";
        item.start_time = kServerNow - 86400;
        item.expire_time = kServerNow + 3 * 86400;
        auto& basic = Info().infoData.basic;
        if (!basic) basic.emplace();
        if (!basic->IAP_items) basic->IAP_items.emplace();
        basic->IAP_items->push_back(item);
    }
    LoginModel* Login() const {
        return dynamic_cast<LoginModel*>(ModuleMgr::Instance()->GetModel(LoginModel::Name));
    }
    VIPUICtrl* vipUI_ = nullptr;
    std::vector<std::string> nativeToasts_;
};

// GetProductId is asked again after each change of build type, so an id remembered from the first
// call would fail at the second case. Type 0 has no product and yields an empty id.
TEST_F(VIPTest, TheProductIdFollowsTheBuildType) {
    Enter();
    ASSERT_NE(VIPSubscriptionProduct::SubscriptionRow(), nullptr);
    EXPECT_EQ(VIPSubscriptionProduct::SubscriptionRow()->id, 30) << "the first Subscribe row";
    struct Case {
        int buildType;
        const char* product;
    };
    for (const Case& c : {Case{3, "pelorim.vip_weekly"}, Case{1, "pelorim.debug.vip_weekly"},
                          Case{2, "pelorim.debug.vip_weekly"}, Case{0, ""}}) {
        SCOPED_TRACE(c.buildType);
        TestClock::SetBuildType(c.buildType);
        EXPECT_EQ(VIPSubscriptionProduct::GetProductId(), c.product);
    }
}

// The refusals are tried one at a time: first the country with the store in its initial state,
// then the store with an allowed country, so each result has a single cause.
TEST_F(VIPTest, TheScreenOpensOnlyWithTheOfferAllowedAndBillingReady) {
    Enter();
    for (const char* country : {"BR", "CA"}) {
        Login()->loginData->ip_country = country;
        EXPECT_EQ(OpenVIP(), nullptr) << country;
    }
    // A refused country is silent. This has to be checked before the store is made unready, which
    // adds the one toast expected below.
    EXPECT_TRUE(nativeToasts_.empty());
    Login()->loginData->ip_country = "US";
    store_->ready = false;
    EXPECT_EQ(OpenVIP(), nullptr);
    EXPECT_EQ(nativeToasts_, (std::vector<std::string>{"Network error, request failed."}));
    store_->ready = true;
    EXPECT_NE(OpenVIP(), nullptr);
}

// The first half shows card 5 to an uninvited player with no conditions; the second shows card 7,
// already exchanged and with one condition, to an invited player.
TEST_F(VIPTest, TheVipCardFollowsTheInvitedFlagAndShowsItsStateAndConditions) {
    Enter();
    VIPUI* ui = OpenVIP();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(ui->VipCard(), nullptr);
    EXPECT_EQ(ui->VipCard()->id, 5);
    G025_vip::com_subscription* view = ui->View();
    EXPECT_EQ(D::Page(view->m_controller0), 1) << "gifts switch on";
    EXPECT_EQ(D::Text(view->m_child16->m_child2), "$50");
    EXPECT_EQ(D::Text(view->m_child11), "1");
    EXPECT_EQ(D::Text(view->m_child13), "") << "no conditions";
    EXPECT_EQ(D::Text(view->m_child14), "");
    // The view is closed and given a few frames to go, so that the next OpenVIP chooses its card
    // from the changed account.
    ui->RequestClose();
    PumpFrames(3);

    proto::Personal personal;
    personal.invited = 1;
    Info().infoData.personal = personal;
    // The exchange is entered both in the card's own record and in the count by card id, so the
    // stored data agree that card 7 was exchanged once.
    prefs_->GetCardLargeDic()[7].id = 7;
    prefs_->GetCardLargeDic()[7].exchangeCount = 1;
    prefs_->GetExchangeCountDic()[7] = 1;
    ui = OpenVIP();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(ui->VipCard(), nullptr);
    EXPECT_EQ(ui->VipCard()->id, 7);
    EXPECT_EQ(D::Page(ui->View()->m_child16->m_controller0), 2) << "exchanged already";
    EXPECT_EQ(D::Text(ui->View()->m_child11), "");
    // The expected text comes from the shared condition list, so the test does not depend on its
    // wording. One mission gives one line, numbered "1.", and leaves the second line empty.
    const auto conditions = Exchange_CommonCtrl::Instance()->GetCardConditions(7);
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(D::Text(ui->View()->m_child13), "1." + conditions[0].desc);
    EXPECT_EQ(D::Text(ui->View()->m_child14), "");
}

// The listener stands in for the email screen: it keeps the data sent with the message, through
// which the test then plays the part of a finished exchange.
TEST_F(VIPTest, AnExchangeableCardOpensTheLargeCardEmailStepOnce) {
    std::vector<ExchangeData_large> opened;
    subs_ += UICtrlMsgDispatcher::Instance()->Subscribe(
        UICtrlMsg::OpenExchangeEmail_largeUI,
        Listener<std::any>(this, [&opened](const std::any& arg) {
            if (auto* data = std::any_cast<ExchangeData_large>(&arg)) opened.push_back(*data);
        }));
    Enter();
    prefs_->GetCardLargeDic()[5].id = 5;
    VIPUI* ui = OpenVIP();
    ASSERT_NE(ui, nullptr);
    G025_vip::btn_paypalCar* card = ui->View()->m_child16;
    D::Click(card);
    ASSERT_EQ(opened.size(), 1u);
    // The pointers are compared, so the email step must get the very card the view shows and not
    // an equal copy.
    ASSERT_EQ(opened[0].vo, ui->VipCard());
    ASSERT_TRUE(opened[0].exchangeCallback);
    // The exchange went through: the card is drawn again, exchanged, and opens nothing more.
    prefs_->GetCardLargeDic()[5].exchangeCount = 1;
    // The stored count is raised before the callback runs, because the redraw has to find the card
    // exchanged already. Page 2 is the same exchanged state as in the test above.
    opened[0].exchangeCallback(true);
    EXPECT_EQ(D::Page(card->m_controller0), 2);
    D::Click(card);
    EXPECT_EQ(opened.size(), 1u);
}

// Enter(false) leaves the gifts switch off, so the card's appearance later can come only from the
// subscription.
TEST_F(VIPTest, ASubscriptionStartingWhileOpenIsPickedUpWithinASecondAndTheCheckEndsWithTheView) {
    Enter(false);
    LogCapture log;
    VIPUI* ui = OpenVIP();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(D::Page(ui->View()->m_controller0), 0);
    EXPECT_EQ(D::Text(ui->View()->m_child16->m_child2), "") << "no card with the switch off";
    EXPECT_TRUE(log.Contains("[VIPUI]RefreshUI IsVIP: False"));
    ASSERT_TRUE(ui->CheckRunning());
    Subscribe();
    // One second is enough for the running check to notice the new item. It then draws the card
    // and stops, as nothing is left to wait for.
    Seconds(1);
    EXPECT_EQ(D::Text(ui->View()->m_child16->m_child2), "$50");
    EXPECT_FALSE(ui->CheckRunning());
    EXPECT_FALSE(log.ContainsSubstring("GPA.1234-5678")) << "the order stays out of the log";

    // Subscribed, the button buys nothing.
    const size_t calls = store_->calls.size();
    // The store's calls are counted around the click, since opening the screen may have made calls
    // of its own.
    D::Click(ui->View()->m_child21);
    EXPECT_EQ(store_->calls.size(), calls);

    // Closed before a subscription: the check goes with the view.
    Info().infoData.basic->IAP_items->clear();
    ui->RequestClose();
    PumpFrames(3);
    ui = OpenVIP();
    ASSERT_NE(ui, nullptr);
    // The shared pointer keeps the view object alive past its close, so CheckRunning can still be
    // asked; the raw pointer from OpenVIP gives no such hold.
    std::shared_ptr<VIPUI> kept = vipUI_->ViewNow();
    ASSERT_TRUE(kept->CheckRunning());
    kept->RequestClose();
    PumpFrames(3);
    EXPECT_FALSE(kept->CheckRunning());
    Subscribe();
    // Two seconds is longer than the check needs on an open view, so a check that outlived its
    // view would have had time to act.
    Seconds(2);
    EXPECT_EQ(vipUI_->ViewNow(), nullptr);
}

// A VIP-days mission (id 9, three days) beside the login mission the cards name.
class VIPDaysTest : public VIPTest {
  protected:
    // The base constructor has already set the card table, so this adds only the missions. The
    // login mission keeps id 1 because the cards refer to it.
    VIPDaysTest() {
        auto mission = [](int32_t id, int32_t type, int32_t target) {
            return json::Json{{"id", id},
                              {"MissionType", type},
                              {"MissionDesc", ""},
                              {"AchieveCondition", target},
                              {"Multi_MissionDesc", ""}};
        };
        extraTables_["ActivityCardMission"] = json::Json::array(
            {mission(1, static_cast<int32_t>(CardMissionType::ContinuousLoginDays), 7),
             mission(9, static_cast<int32_t>(CardMissionType::VIPDay), 3)});
    }
    // The account's one subscription item: started `days` days ago, valid for a day more.
    void SubscribedFor(int64_t days) {
        // Start and end are counted from the synced server time at the call, so the age is exactly
        // the given number of days even after the clock has moved.
        const int64_t now = TimeMgr::Instance()->GetSyncedServerSeconds();
        data::IAPItem item;
        item.id = VIPSubscriptionProduct::GetProductId();
        item.start_time = now - days * 86400;
        item.expire_time = now + 86400;
        auto& basic = Info().infoData.basic;
        if (!basic) basic.emplace();
        // The list is replaced and not extended, unlike in Subscribe, so the cases of a loop do
        // not pile up items.
        basic->IAP_items.emplace().push_back(item);
    }
};

TEST_F(VIPDaysTest, TheVipDaysMissionCountsTheVipProductsDaysFromTheSecondThroughTheGamesWiring) {
    Enter();
    const auto vipDays = static_cast<int32_t>(CardMissionType::VIPDay);
    ASSERT_FALSE(VIPSubscriptionProduct::GetProductId().empty());
    EXPECT_EQ(CardHelper::GetMissionProgress(vipDays), 0) << "not subscribed";
    struct Case {
        int64_t days;
        int32_t progress;
        bool reached;
    };
    // Progress is the subscribed days less one: day 1 gives 0, day 3 gives 2, and day 4 gives 3,
    // which meets the target of 3 of mission 9.
    for (const Case& c : {Case{1, 0, false}, Case{3, 2, false}, Case{4, 3, true}}) {
        SCOPED_TRACE(c.days);
        SubscribedFor(c.days);
        EXPECT_EQ(VIPSubscriptionProduct::GetSubscribeDays(), c.days);
        EXPECT_EQ(CardHelper::GetMissionProgress(vipDays), c.progress);
        EXPECT_EQ(CardHelper::IsMissionReached(9), c.reached);
    }
    // Another product's days are not the VIP product's.
    Info().infoData.basic->IAP_items->front()->id = "pelorim.other";
    // Only the item's id has changed since the last case, where progress was 3, so the drop to 0
    // shows that items are matched by product id.
    EXPECT_EQ(CardHelper::GetMissionProgress(vipDays), 0);
}

TEST_F(VIPTest, TheTermsOpenOnlyAtAWebAddress) {
    Enter();
    VIPUI* ui = OpenVIP();
    ASSERT_NE(ui, nullptr);
    auto& opened = eng().app().openedUrls;
    // Addresses opened earlier are dropped, so the list holds just what the clicks below add.
    opened.clear();
    AppCommonVOStatic::Instance()->ServiceAgreement = "file:///etc/passwd";
    D::Click(ui->View()->m_child5);
    EXPECT_TRUE(opened.empty());
    AppCommonVOStatic::Instance()->ServiceAgreement = "https://www.pelorim.invalid/terms";
    D::Click(ui->View()->m_child5);
    D::Click(ui->View()->m_child6);
    // Both links open the same agreement, one address for each click, while the file address
    // before them added nothing.
    EXPECT_EQ(opened, (std::vector<std::string>(2, "https://www.pelorim.invalid/terms")));
}

}  // namespace
}  // namespace pelorim::test
