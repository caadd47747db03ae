// The redeem store's screen, its gift wallet and the PP redeem page on the real "C503_redeem" and
// "CS613_pp_redeem" layouts: the pages and what the tabs, cards and wallet titles show, the
// conversion's diamond check, the wallet's record lines and status pages, the PP page's redeem
// button, friend slots and invite taps, and what runs with the shipped switches.
#include <gtest/gtest.h>

#include "framework/net/login_model.h"
#include "game/store/gift_wallet_ui.h"
#include "game/store/pp_redeem_ui.h"
#include "game/store/redeem_ui.h"
#include "tests/game/store/redeem_fixture.h"

namespace pelorim::test {
namespace {

// Adds the store, wallet and balance page controllers to the redeem fixture and records the
// messages they post. Tests prepare data on either side: the Serve and SetSection calls change the
// server and need an info request to reach the client, while SetCatalogue, Info() and prefs_
// change the client directly.
class RedeemScreensTest : public RedeemStoreTest {
  protected:
    void SetUp() override {
        RedeemStoreTest::SetUp();
        // Comes before the three controllers below are added, so that they start with the switch
        // already on.
        if (switchesOn_) FeatureSwitches().SpecCoinRedeemOn = true;
        store_ui_ = AddUICtrl<RedeemUICtrl>();
        wallet_ = AddUICtrl<GiftWalletUICtrl>();
        pp_ = AddUICtrl<PPRedeemUICtrl>();
        subs_ += UICtrlMsgDispatcher::Instance()->Subscribe(
            UICtrlMsg::OpenGiftWalletUI, Listener<std::any>(this, [this](const std::any& arg) {
                // The pointer form of any_cast yields null for another payload type, so an open
                // without an int kind is skipped instead of throwing.
                if (const int* kind = std::any_cast<int>(&arg)) walletKinds_.push_back(*kind);
            }));
        subs_ += UICtrlMsgDispatcher::Instance()->Subscribe(
            UICtrlMsg::OpenInviteUI,
            Listener<std::any>(this, [this](const std::any&) { ++inviteOpens_; }));
        // Counts the requests to convert, not their outcome.
        subs_ += CtrlMsgDispatcher::Instance()->Subscribe(
            CtrlMsg::ConvertCreditToUsd,
            Listener<std::any>(this, [this](const std::any&) { ++conversions_; }));
        subs_ += CtrlMsgDispatcher::Instance()->Subscribe(
            CtrlMsg::RedeemRequestInfo, Listener<std::any>(this, [this](const std::any& arg) {
                if (const auto* field = std::any_cast<std::string>(&arg))
                    infoAsks_.push_back(*field);
            }));
    }
    // Null while the store is closed. The controller holds the view, so the pointer must not be
    // kept across a close.
    RedeemUI* Store() const { return store_ui_->ViewNow().get(); }
    static proto::GiftsData Gift(int32_t id, const char* type) {
        proto::GiftsData gift;
        gift.id = id;
        gift.type = type;
        gift.currency = "USD";
        gift.credit = 500;
        gift.amount = 5;
        return gift;
    }
    // Builds one group with one gift for each provider, with ids from 11 upwards, so list row i
    // belongs to providers[i]. It fills the model only; an open store redraws when
    // RedeemRecordsChanged is posted.
    void SetCatalogue(const std::vector<std::string>& providers) {
        GiftGroupList groups;
        int32_t id = 10;
        for (const std::string& provider : providers) {
            proto::DiamondTypeCardData group;
            group.provider = provider;
            group.gifts.emplace().push_back(Gift(++id, "Card"));
            groups.push_back(std::move(group));
        }
        giftCards_->SetGiftList(std::move(groups));
    }
    LoginModel& Login() const {
        return *dynamic_cast<LoginModel*>(ModuleMgr::Instance()->GetModel(LoginModel::Name));
    }
    // Creates whichever optional level is absent and leaves existing ones alone. Even a plain read
    // therefore makes an empty record, so do not call it where a test depends on there being none.
    proto::SPEC_COIN_records_PP& PPRecords() {
        auto& records = Info().infoData.SPEC_COIN_records;
        if (!records) records.emplace();
        if (!records->PP) records->PP.emplace();
        return *records->PP;
    }
    // Numbers the nicknames from zero: a count of 3 with "f" gives f0, f1 and f2.
    static json::Json Friends(int count, const char* nick) {
        json::Json list = json::Json::array();
        for (int i = 0; i < count; ++i) list.push_back({{"nick", nick + std::to_string(i)}});
        return list;
    }
    // The server's PayPal-balance records for the player; the page's info request brings them.
    void ServePP(json::Json pp) {
        // Overrides any switch_open the caller passes, so records served this way are open in
        // every case.
        pp["switch_open"] = true;
        store_->SetSection(Uid(), "SPEC_COIN_records", {{"PP", std::move(pp)}});
    }
    // Opens the page (or asks again while it is open) and waits for the info reply's redraw.
    void OpenPage(size_t friendSlots, size_t inviteSlots) {
        Open(UICtrlMsg::OpenPPRedeemUI);
        ASSERT_NE(Page(), nullptr);
        // The slot counts are the sign that the reply was drawn. If the page already has these
        // counts the wait ends at once, and a caller changing other fields needs a wait of its
        // own.
        ASSERT_TRUE(Settle([&] {
            return Page()->FriendSlots().size() == friendSlots &&
                   Page()->InviteSlots().size() == inviteSlots;
        }));
    }
    // Logs in with friends-per-redeem F in the configuration.
    void EnterWithFriendsNeeded(int friends) {
        // Written before Enter, because the login reply takes the configuration as it stands then.
        conf_["spec_coins"]["PP"]["switch_pre"] = {{"friends", friends}};
        conf_["spec_coins"]["PP"]["switch_max"] = 20.5;
        Enter();
    }
    PPRedeemUI* Page() const { return pp_->ViewNow().get(); }

    RedeemUICtrl* store_ui_ = nullptr;
    GiftWalletUICtrl* wallet_ = nullptr;
    PPRedeemUICtrl* pp_ = nullptr;
    std::vector<int> walletKinds_;
    std::vector<std::string> infoAsks_;
    int inviteOpens_ = 0;
    int conversions_ = 0;
};

TEST_F(RedeemScreensTest, TheStoreOpensOnItsPageOnlyWithGiftsOnAndTheWalletOnThePagesKind) {
    // Logs in with gifts off; SetGifts below turns them on without a new login.
    Enter(false);
    Open(UICtrlMsg::OpenRedeemUI, RedeemPageType::cash);
    EXPECT_EQ(Store(), nullptr);
    EXPECT_EQ(toasts_, std::vector<std::string>{RedeemUICtrl::ClosedText});
    // A refused open must not use up the first request for the records, which the successful open
    // makes below.
    EXPECT_FALSE(redeem_->IsRecordsRequested());

    SetGifts(true);
    Open(UICtrlMsg::OpenRedeemUI, RedeemPageType::cash);
    ASSERT_NE(Store(), nullptr);
    EXPECT_EQ(Store()->GetPage(), 2);
    EXPECT_TRUE(redeem_->IsRecordsRequested());
    // A second open while shown selects nothing.
    Open(UICtrlMsg::OpenRedeemUI, RedeemPageType::gift);
    EXPECT_EQ(Store()->GetPage(), 2);
    Store()->SetPage(1);
    UiDriver::Click(Store()->WalletButton());
    Store()->SetPage(2);
    UiDriver::Click(Store()->WalletButton());
    // The wallet button passes on the page it was tapped on: page 1 asks for kind 1 and page 2 for
    // kind 2.
    EXPECT_EQ(walletKinds_, (std::vector<int>{1, 2}));
    UiDriver::Click(Store()->CloseButton());
    PumpFrames(3);
    EXPECT_EQ(store_ui_->ViewNow(), nullptr);
}

TEST_F(RedeemScreensTest, GiftCardsShowTheirOfferAndThePriceButtonPageOfTheExactProvider) {
    Enter();
    SetCatalogue({"Steam Wallet", "steam wallet", "iTunes"});
    Open(UICtrlMsg::OpenRedeemUI);
    ASSERT_NE(Store(), nullptr);
    engine::ui::UiList* list = Store()->GiftTab()->List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->numItems(), 3);
    auto pricePage = [&](int i) {
        // Finds the card object that belongs to a list child, as the child itself does not expose
        // the typed component.
        auto item = Store()->GiftTab()->Items().Find(list->GetChildAt(i));
        return item->component->m_child4->m_controller0->selectedIndex();
    };
    EXPECT_EQ(pricePage(0), 2);
    EXPECT_EQ(pricePage(1), 0) << "another case is another provider";
    EXPECT_EQ(pricePage(2), 1);
    auto first = Store()->GiftTab()->Items().Find(list->GetChildAt(0));
    EXPECT_EQ(first->component->m_child5->text, "Card");
    EXPECT_EQ(first->component->m_child4->m_child4->text, "500");
    // A new catalogue while open refills the list; the dropped cards' views go with them.
    SetCatalogue({"Amazon"});
    // Replacing the model's list redraws nothing by itself; this message does. Its payload must be
    // a GiftGroupList, which the fixture's listener casts without a check.
    Post(CtrlMsg::RedeemRecordsChanged, giftCards_->GiftList().value());
    EXPECT_EQ(list->numItems(), 1);
    // The item map has to shrink along with the list, or it would keep entries for children that
    // are gone.
    EXPECT_EQ(Store()->GiftTab()->Items().Count(), 1u);
    // Tapping a card opens the e-mail step with its offer.
    UiDriver::Click(list->GetChildAt(0));
    PumpFrames(3);
    ASSERT_TRUE(login_->SelectedOffer().has_value());
    EXPECT_EQ(login_->SelectedOffer()->provider, "Amazon");
}

TEST_F(RedeemScreensTest, PayPalCardsListTheTrialCardFirstAndAskTheirAmountAtTheRate) {
    conf_["redeem_cash"]["USD_rate"] = 0.5;
    Enter();
    // The trial amount goes through the rate like the table's: 1.0 at 0.5 shows as $0.50, and row
    // 1 with 5 as $2.50.
    PayPalCardModel::SetTrialOffer([] { return std::optional<double>(1.0); });
    Open(UICtrlMsg::OpenRedeemUI, RedeemPageType::paypal);
    ASSERT_NE(Store(), nullptr);
    UiDriver::Click(Store()->PayPalTabButton());
    engine::ui::UiList* list = Store()->PayPalTab()->List();
    // The trial card plus the two rows of the fixture's Redeem table.
    ASSERT_EQ(list->numItems(), 3);
    auto text = [&](int i) {
        return Store()->PayPalTab()->Items().Find(list->GetChildAt(i))->component->m_child1->text;
    };
    EXPECT_EQ(text(0), "reach [color=#FFFF00]$0.50[/color] to cash out to paypal");
    EXPECT_EQ(text(1), "reach [color=#FFFF00]$2.50[/color] to cash out to paypal");
    UiDriver::Click(list->GetChildAt(1));
    PumpFrames(3);
    ASSERT_NE(login_->SelectedRow(), nullptr);
    // The trial card shifts the table by one, so list index 1 is the row with id 1.
    EXPECT_EQ(login_->SelectedRow()->id, 1);
}

TEST_F(RedeemScreensTest, WalletTitlesJoinTheFirstRecordWithTheirOwnSpacing) {
    Enter();
    // With no records yet, both titles fall back to the same text.
    EXPECT_EQ(RedeemUI::WalletTitle(RedeemUI::GiftTitle), "GIFT WALLET");
    EXPECT_EQ(RedeemUI::WalletTitle(RedeemUI::PayPalTitle), "GIFT WALLET");
    // The gift title puts spaces between provider, type and currency but none before the amount,
    // giving "Amazon Gift Card USD5". The cash title has no space before its currency either:
    // "cash redeem$2.5".
    store_->SetSection(
        Uid(), "gifts",
        json::Json::array(
            {{{"provider", "Amazon"}, {"type", "Gift Card"}, {"currency", "USD"}, {"amount", 5}}}));
    store_->SetSection(Uid(), "redeem_cashes",
                       json::Json::array({{{"currency", "$"}, {"amount", 2.5}}}));
    // The store's first open asks for both lists; their merge redraws the PayPal page's title.
    Open(UICtrlMsg::OpenRedeemUI, RedeemPageType::paypal);
    ASSERT_NE(Store(), nullptr);
    ASSERT_TRUE(Settle([&] { return Store()->WalletButton()->title == "cash redeem$2.5"; }));
    // The gift list came with the same requests, so switching the tab changes the title at once,
    // with no further wait.
    UiDriver::Click(Store()->GiftTabButton());
    EXPECT_EQ(Store()->WalletButton()->title, "Amazon Gift Card USD5");
}

TEST_F(RedeemScreensTest, TheConversionNeedsAWholeLotOfDiamonds) {
    Enter();
    // The fraction tells cutting from rounding: 100 diamonds are accepted below, so the lot is the
    // whole part of 100.7 and not 101.
    Login().loginData->gifts_credit_exchange_rate = 100.7;
    Open(UICtrlMsg::OpenRedeemUI, RedeemPageType::cash);
    ASSERT_NE(Store(), nullptr);
    ASSERT_NE(Store()->CashTab(), nullptr);
    prefs_->SetCredit(99);
    toasts_.clear();
    Store()->CashTab()->Convert();
    EXPECT_EQ(toasts_, std::vector<std::string>{CashRedeemPanel::NotEnoughDiamondsText});
    // The check runs before the message is posted, so a refusal leaves no conversion request
    // behind.
    EXPECT_EQ(conversions_, 0);
    prefs_->SetCredit(100);
    toasts_.clear();
    Store()->CashTab()->Convert();
    EXPECT_TRUE(toasts_.empty());
    EXPECT_EQ(conversions_, 1);
}

TEST_F(RedeemScreensTest, RecordItemsShowDateTitleAndTheStatusPageOfTheTable) {
    Enter();
    store_->SetSection(
        Uid(), "redeem_cashes",
        json::Json::array({{{"time", 0}, {"currency", "$"}, {"amount", 1.5}, {"status", -2}}}));
    Open(UICtrlMsg::OpenGiftWalletUI, 1);
    ASSERT_NE(wallet_->ViewNow(), nullptr);
    // Opening for kind 1 asks for just the cash records, and it does so even though nothing is
    // listed yet.
    EXPECT_EQ(infoAsks_, std::vector<std::string>{"redeem_cashes"});
    // The fresh records show after their merge.
    engine::ui::UiList* list = wallet_->ViewNow()->View()->m_child9;
    ASSERT_TRUE(Settle([&] { return list->numItems() == 1; }));
    auto item = wallet_->ViewNow()->ItemOf(list->GetChildAt(0));
    ASSERT_NE(item, nullptr);
    // A time of 0 is the start of the Unix epoch, hence this date.
    EXPECT_EQ(item->component->m_child1->text, "19700101");
    EXPECT_EQ(item->component->m_child2->text, "cash redeem$1.5");
    EXPECT_EQ(item->component->m_controller0->selectedIndex(), 2);
    // Pairs of status and controller page. The order is not numeric: -2 goes to page 2, -1 to page
    // 3 and 2 to page 4, so a page cannot be computed from its status.
    const std::pair<int32_t, int> table[] = {{0, 0}, {1, 1}, {-2, 2}, {-1, 3}, {2, 4}};
    for (const auto& [status, page] : table) {
        item->ShowStatus(status);
        EXPECT_EQ(item->component->m_controller0->selectedIndex(), page) << status;
    }
    // An unlisted status keeps the page already showing, here page 4 left by status 2, the last
    // pair of the table.
    item->ShowStatus(3);
    EXPECT_EQ(item->component->m_controller0->selectedIndex(), 4) << "3 changes nothing";
    // An open while shown, for another kind, is ignored.
    Open(UICtrlMsg::OpenGiftWalletUI, 0);
    EXPECT_EQ(wallet_->Kind(), RedeemCardKind::palPayCard);
    // The ignored open must not send a request for the other kind's records.
    EXPECT_EQ(infoAsks_.size(), 1u);
}

TEST_F(RedeemScreensTest, TheSpecCoinWalletAsksItsHistoryAndKeepsTheLastGoodReply) {
    Enter();
    // Counted first, so that requests sent during the login do not satisfy the wait below.
    const size_t asked = ReceivedOf("C2S_redeem_history");
    Open(UICtrlMsg::OpenGiftWalletUI, RedeemCardKind::specCoin);
    ASSERT_TRUE(Received("C2S_redeem_history", asked + 1));
    auto reply = std::make_shared<proto::S2C_redeem_history>();
    proto::SpecCoinRecordData record;
    record.currency = "$";
    record.amount = 1;
    reply->data->records.emplace().push_back(record);
    // Hands the reply straight to the handler, which lets the test choose the records and, further
    // down, an error.
    wallet_->OnRedeemHistory(reply);
    ASSERT_EQ(wallet_->SpecCoinRecords().size(), 1u);
    engine::ui::UiList* list = wallet_->ViewNow()->View()->m_child9;
    ASSERT_EQ(list->numItems(), 1);
    EXPECT_EQ(wallet_->ViewNow()->ItemOf(list->GetChildAt(0))->component->m_child2->text,
              "paypal redeem$1");
    // Carries an error and no records. Treating it as an empty history would clear the list the
    // player is looking at.
    auto failed = std::make_shared<proto::S2C_redeem_history>();
    failed->err = "busy";
    wallet_->OnRedeemHistory(failed);
    EXPECT_EQ(wallet_->SpecCoinRecords().size(), 1u);
}

TEST_F(RedeemScreensTest, TheRedeemButtonNeedsFMoreFriendsThanTheCashOutsSoFar) {
    EnterWithFriendsNeeded(3);
    // With 3 friends per redeem and 1 cash-out done, the next one needs 3 x 1 + 3 = 6 friends, so
    // 5 keeps the button grey and 6 enables it.
    for (const auto& [friends, enabled] : {std::pair{5, false}, std::pair{6, true}}) {
        ServePP({{"switch_cnt", 1}, {"friend_cnt", friends}});
        OpenPage(0, 20);
        // Both rounds show 0 friend slots and 20 invite slots, so OpenPage cannot tell the new
        // count from the old, and this waits for the value itself. The init-capture copies friends
        // because a lambda could not capture a structured binding before C++20.
        ASSERT_TRUE(Settle([&, friends = friends] { return PPRecords().friend_cnt == friends; }));
        // Draws the page again from the records now known to be merged, before the button is read.
        Page()->init();
        engine::ui::UiButton* redeem = Page()->Content()->m_child19;
        EXPECT_EQ(redeem->grayed, !enabled) << friends;
        EXPECT_EQ(redeem->touchable(), enabled) << friends;
        // Closes the page so that the next round opens it afresh.
        Open(UICtrlMsg::ClosePPRedeemUI);
    }
    // Enabled, the day's count decides between the e-mail step and the toast.
    OpenPage(0, 20);
    // The server still holds 6 friends from the last round, so the button is enabled and the daily
    // count alone decides. A count of 4 is refused and 3 goes through.
    prefs_->SetSpecCoinRedeemTimes(4);
    Page()->Redeem();
    EXPECT_EQ(toasts_.back(), PPRedeemUI::DailyLimitText);
    EXPECT_FALSE(login_->IsSpecCoinSelected());
    prefs_->SetSpecCoinRedeemTimes(3);
    UiDriver::Click(Page()->Content()->m_child19);
    PumpFrames(3);
    EXPECT_TRUE(login_->IsSpecCoinSelected());
    // The configured switch_max of 20.5, shown without padding to two decimals.
    EXPECT_EQ(Page()->Content()->m_child2->text, "$20.5");
}

TEST_F(RedeemScreensTest, TheSlotRowHoldsTwentyFriendsPreFriendsAndRobots) {
    EnterWithFriendsNeeded(3);
    // 25 friends against a row of 20: the surplus is dropped and no invite slot is left.
    ServePP({{"friends", Friends(25, "f")}});
    OpenPage(20, 0);
    EXPECT_EQ(Page()->Content()->m_child11->numChildren(), 20);

    // Friends fill the row first, then pre-friends, then robots: 3 + 4 + 13 = 20. The 17 invite
    // slots hold the last two groups.
    ServePP({{"friends", Friends(3, "f")}, {"pre_friends", Friends(4, "p")}});
    // The page is still open here, so this open only asks for the records again.
    OpenPage(3, 17);
    EXPECT_EQ(Page()->Content()->m_child11->numChildren(), 20);
    int inviting = 0, robots = 0;
    for (const auto& slot : Page()->InviteSlots()) {
        const std::string invite = slot->component->m_child7->m_child1->text;
        if (slot->Type() == proto::SpecCoinRedeenItemType::preFriend && invite == "INVITING")
            ++inviting;
        if (slot->Type() == proto::SpecCoinRedeenItemType::robot &&
            slot->component->m_child2->text == PPRedeemInviteSlot::RobotName)
            ++robots;
    }
    EXPECT_EQ(inviting, 4);
    EXPECT_EQ(robots, 13);
    EXPECT_EQ(Page()->FriendSlots()[0]->component->m_child2->text, "f0");
    EXPECT_EQ(Page()->FriendSlots()[0]->component->m_controller0->selectedIndex(), 1);
}

TEST_F(RedeemScreensTest, APreFriendTapWithTwoFriendsToastsThenOpensTheInvitationLater) {
    EnterWithFriendsNeeded(3);
    ServePP({{"friends", Friends(2, "f")}, {"pre_friends", Friends(1, "p")}});
    OpenPage(2, 18);
    // Pre-friends stand ahead of the robots, so the front slot is the single pre-friend. The page
    // owns the slot; after the next reply the test reads the list again instead of using this
    // pointer.
    PPRedeemInviteSlot* pre = Page()->InviteSlots().front().get();
    ASSERT_EQ(pre->Type(), proto::SpecCoinRedeenItemType::preFriend);
    toasts_.clear();
    UiDriver::Click(pre->component->m_child7);
    // The 3 is the configured number of friends, not how many are still lacking, which would be 1.
    EXPECT_EQ(toasts_, std::vector<std::string>{"Need 3 Friend to redeem $1"});
    EXPECT_EQ(inviteOpens_, 0);
    // Two looks bracket the delay: nothing after one second, opened by the third.
    Seconds(1);
    EXPECT_EQ(inviteOpens_, 0);
    Seconds(2);
    EXPECT_EQ(inviteOpens_, 1);
    // With three friends the invitation opens at once; a robot slot opens it too.
    ServePP({{"friends", Friends(3, "f")}, {"pre_friends", Friends(1, "p")}});
    OpenPage(3, 17);
    UiDriver::Click(Page()->InviteSlots().front()->component->m_child7);
    // No frames run between the tap and this check, so the opening is immediate, without the delay
    // above.
    EXPECT_EQ(inviteOpens_, 2);
    // The back slot is one of the robots that fill the row after the pre-friend.
    UiDriver::Click(Page()->InviteSlots().back()->component->m_child7);
    EXPECT_EQ(inviteOpens_, 3);
}

TEST_F(RedeemScreensTest, ThePageIsClosedWithoutRecordsAndShowsTheBalanceTexts) {
    EnterWithFriendsNeeded(3);
    auto& basic = Info().infoData.basic;
    // 1.125 is exact in a float, so the two texts below differ by formatting alone: two decimals
    // give $1.12, not the $1.13 of rounding half up, while the other text keeps all three.
    basic->SPEC_COIN.emplace().PP = 1.125f;
    Open(UICtrlMsg::OpenPPRedeemUI);
    ASSERT_NE(Page(), nullptr);
    // No records were served in this test, so nothing marks the balance as open and the page shows
    // no slots.
    EXPECT_EQ(Page()->Content()->m_controller0->selectedIndex(), PPRedeemUI::ClosedPage);
    EXPECT_EQ(Page()->Content()->m_child11->numChildren(), 0);
    EXPECT_EQ(Page()->Content()->m_child5->text, "$1.12");
    EXPECT_EQ(Page()->Content()->m_child9->text, "You Cash : $1.125");
    UiDriver::Click(Page()->Content()->m_child17);
    EXPECT_EQ(wallet_->Kind(), RedeemCardKind::specCoin);
    UiDriver::Click(Page()->View()->m_child3);
    PumpFrames(3);
    EXPECT_EQ(pp_->ViewNow(), nullptr);
}

class ShippedRedeemScreensTest : public RedeemScreensTest {
  protected:
    // Set in the constructor because SetUp reads it to decide on the switches; a test body would
    // be too late.
    ShippedRedeemScreensTest() { switchesOn_ = false; }
};

TEST_F(ShippedRedeemScreensTest, OnlyThePPPagesRequestsAndDailyResetRun) {
    Enter();
    Open(UICtrlMsg::OpenRedeemUI);
    Open(UICtrlMsg::OpenGiftWalletUI, 0);
    // With the shipped switches both opens do nothing and say nothing, unlike the closed-gifts
    // case, which toasts.
    EXPECT_EQ(store_ui_->ViewNow(), nullptr);
    EXPECT_EQ(wallet_->ViewNow(), nullptr);
    EXPECT_TRUE(toasts_.empty());
    EXPECT_EQ(pp_->infoModel(), nullptr);
    // Taken after the login, so that the info requests it made are not counted as the scene's.
    const size_t infos = ReceivedOf("C2S_info");
    Post(CtrlMsg::LaunchShowScene);
    ASSERT_TRUE(Received("C2S_info", infos + 1));
    // Compares the whole array, so an additional field or another order would fail.
    EXPECT_EQ(ReceivedData("C2S_info").back()["fields"],
              json::Json::array({"SPEC_COINs", "SPEC_COIN_records"}));
    // Starts from a count above zero, so that the zero below can only come from the reset.
    prefs_->SetSpecCoinRedeemTimes(4);
    Post(CtrlMsg::PreferencesReadyNotice);
    EXPECT_EQ(prefs_->GetSpecCoinRedeemTimes(), 0);
}

TEST_F(ShippedRedeemScreensTest, TheDaysCashOutCountStartsAgainOnTheLoginDayNoticeNotLater) {
    Enter();
    // The new-day message that the lobby's entry sends later leaves the count alone.
    prefs_->SetSpecCoinRedeemTimes(4);
    // Dispatch runs the listeners within the call, so the count can be read on the next line
    // without pumping frames.
    Post(CtrlMsg::ServerSwitchesChanged);
    EXPECT_EQ(prefs_->GetSpecCoinRedeemTimes(), 4);
    // The login-day notice, sent at once with the login, starts it again.
    Post(CtrlMsg::PreferencesReadyNotice);
    EXPECT_EQ(prefs_->GetSpecCoinRedeemTimes(), 0);
}

}  // namespace
}  // namespace pelorim::test
