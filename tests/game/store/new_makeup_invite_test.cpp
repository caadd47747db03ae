// The invitation rewards screen against the local game server's invitations: the friend's code,
// the first-invitation reward, and the reward steps claimed through the shared e-mail step.
#include "game/store/new_makeup_invite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/net/login_model.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/net/ws_net_mgr.h"
#include "game/cashout/card_helper.h"
#include "game/cashout/exchange_record.h"
#include "game/cashout/makeup_procedure.h"
#include "game/lobby/session_invite_helper.h"
#include "game/shell/feature_switches.h"
#include "game/shell/language_ctrl.h"
#include "game/store/invite_code_ui.h"
#include "server/payout_script.h"
#include "tests/game/cashout/held_replies.h"
#include "tests/game/store/invite_fixture.h"
#include "tests/support/log_capture.h"

namespace pelorim::test {
namespace {

using D = UiDriver;

// Writes straight into the account model without a server message, so a screen that is already
// open shows the new count only after a redraw. The whole invite_wakeup record is replaced:
// anything else it held goes back to its default.
void SetInvitedCount(InfoModel& info, int32_t count) {
    proto::InviteWakeup wakeup;
    wakeup.summary.emplace().count = count;
    info.infoData.invite_wakeup = wakeup;
}

// The length check runs in the client before anything is sent. A code of the right length is left
// to the server to judge, so the two kinds of refusal differ in their text and in whether the
// overlay appears.
TEST_F(InviteTest, ACodeOfAnyOtherLengthThanSevenIsRefusedWithTheLanguageTextAndNotSent) {
    AppConst().IsMultiLanguage = true;
    AppConst().CurLanguage = "fr";
    AddCtrl<LanguageCtrl>()->OnLocalConfigParsed();
    Enter();
    invite_ui::com_invite* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    // Lengths 0, 6 and 8: the empty input and the nearest neighbours of seven on both sides.
    for (const char* code : {"", "ABCDEF", "ABCDEFGH"}) Submit(view, code);
    EXPECT_EQ(toasts_, std::vector<std::string>(3, "Saisissez un code valide"));
    EXPECT_EQ(SentCodes(), 0u);
    EXPECT_TRUE(loading_.empty());

    // Seven characters go out as typed; the server's refusal is toasted and the overlay closed.
    toasts_.clear();
    Submit(view, " ab 12 ");
    // Two overlay entries mean 1 for the request and -1 for its answer, so everything checked
    // below happens after the server has replied.
    ASSERT_TRUE(Settle([&] { return loading_.size() == 2; }));
    ASSERT_EQ(SentCodes(), 1u);
    // The three spaces count towards the seven characters. Trimming before the check would leave
    // five or fewer and refuse the code locally, and trimming before sending would change what the
    // server sees.
    EXPECT_EQ(ReceivedData("C2S_invited").back()["code"], " ab 12 ");
    EXPECT_EQ(loading_, (std::vector<int>{1, -1}));
    EXPECT_EQ(toasts_, (std::vector<std::string>{server::InviteBook::kBadCode}));
    // The model remembers the code as sent even though it was refused. The reward depends on
    // acceptance, so none is due.
    EXPECT_EQ(model_->lastCode, " ab 12 ");
    EXPECT_TRUE(popups_.empty());
    EXPECT_FALSE(inviteUI_->IsFirstRewardDue());
}

TEST_F(InviteTest, AnAcceptedCodeOffersTheFirstRewardOnceAndTheServerPaysItOnce) {
    // The gifts switch starts off here, so that the accepted code is what turns it on and the
    // screen's page can be seen to change from 1 to 0.
    Enter(false);
    invite_ui::com_invite* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(D::Text(view->m_child11), InviteHelper::Instance()->GetInviteCode());
    EXPECT_EQ(D::Text(view->m_child11).size(), 7u) << "the server's code for this player";
    EXPECT_EQ(D::Page(view->m_controller0), 1) << "gifts switch off";
    EXPECT_EQ(D::Page(view->m_child16->m_controller0), 0) << "not invited yet";

    Submit(view, friendCode_);
    // Waiting for the pop-up covers the whole chain: the answer to the code, the account info that
    // turns the switch on, and the offer that follows.
    ASSERT_TRUE(Settle([&] { return !popups_.empty(); }));
    EXPECT_EQ(loading_, (std::vector<int>{1, -1}));
    EXPECT_TRUE(InviteHelper::Instance()->IsInvited());
    EXPECT_TRUE(PlayerFacade::Instance()->IsGiftsSwitchOn());
    EXPECT_EQ(D::Page(view->m_controller0), 0);
    EXPECT_EQ(D::Page(view->m_child16->m_controller0), 1);
    ASSERT_EQ(popups_.size(), 1u);
    // Copied rather than referenced, because the same request is claimed twice further down and
    // has to stay as it was offered.
    const ResReceiveRequest offer = popups_[0];
    EXPECT_EQ(offer.rewardKind, RewardKind::PPCard);
    EXPECT_FALSE(offer.isVideo);
    EXPECT_EQ(offer.tag, "staticValue") << "no special row for the friend's code";
    EXPECT_FLOAT_EQ(offer.amount, AppCommonVOStatic::Instance()->InviteRewardPPCash);
    EXPECT_EQ(offer.row, AppCommonVOModel::Instance()->GetVOByStaticKey("InviteRewardPPCash"));

    // Later changes of the switch offer nothing more.
    for (bool on : {false, true}) {
        SetGifts(on);
        CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::GiftsSwitchChanged);
    }
    // A few frames give a second offer the chance to appear. Without them the count could be
    // checked before a late pop-up had opened.
    PumpFrames(3);
    EXPECT_EQ(popups_.size(), 1u);

    // The server pays the reward once, whatever the client asks.
    const float before = Balance();
    ASSERT_TRUE(RewardHelper::ReceivePpCard(offer));
    // The first payment is seen by the balance moving away from the value read before the claim.
    ASSERT_TRUE(Settle([&] { return Balance() != before; }));
    EXPECT_FLOAT_EQ(Balance(), before + offer.amount);
    ASSERT_TRUE(RewardHelper::ReceivePpCard(offer));
    // The balance is expected to stay put this time, so it cannot serve as the signal. The wait
    // counts the requests that reached the server instead, and the frames after it let the answer
    // arrive before the balance is compared.
    ASSERT_TRUE(Settle([&] { return ReceivedOf("C2S_update_spec_coin") == 2; }));
    PumpFrames(5);
    EXPECT_FLOAT_EQ(Balance(), before + offer.amount);

    // A second code is refused: one invitation per account.
    toasts_.clear();
    // The code itself is the one accepted a moment ago, so the refusal comes from the state of the
    // account and not from the code.
    Submit(view, friendCode_);
    ASSERT_TRUE(Settle([&] { return !toasts_.empty(); }));
    EXPECT_EQ(toasts_, (std::vector<std::string>{server::InviteBook::kAlreadyInvited}));
    EXPECT_EQ(popups_.size(), 1u);
}

// A reward needs both an accepted code and a screen that submitted it. Each half is tried alone
// here: first the switch without a code, then an accepted code without a submitting screen.
TEST_F(InviteTest, NoRewardIsOfferedWithoutAnAcceptedCodeOfThisScreen) {
    Enter(false);
    // The switch turning on by itself offers nothing.
    server_->Push(1, R"({"type":"S2C_info","err":"","data":{"basic":{"gifts_switch":true}}})");
    ASSERT_TRUE(Settle([] { return PlayerFacade::Instance()->IsGiftsSwitchOn(); }));
    // An accepted code that no screen sent only closes the overlay.
    proto::C2S_invited message;
    message.data.emplace();
    message.data->code = friendCode_;
    // Going through the connection directly skips the step that raises the overlay and notes the
    // code. That is why the overlay record ends up with a lone -1 and no 1 before it.
    ASSERT_TRUE(WSNetMgr::Instance()->Send(message));
    ASSERT_TRUE(Settle([] { return InviteHelper::Instance()->IsInvited(); }));
    // The account counts as invited before these frames run, so a wrongly made offer would have
    // time to show up.
    PumpFrames(5);
    EXPECT_TRUE(popups_.empty());
    EXPECT_EQ(loading_, (std::vector<int>{-1}));
}

TEST_F(InviteTest, TheShareButtonSharesTheOwnCodeByTheLoginsFlagAndCountsTheClick) {
    Enter();
    invite_ui::com_invite* view = OpenScreen();
    ASSERT_NE(view, nullptr);
    // The capture has to exist before the click, since the line is looked for among what is logged
    // from here on.
    LogCapture log;
    D::Click(view->m_child8);
    const std::string code = InviteHelper::Instance()->GetInviteCode();
    // The flag in the line is the reverse of the login's value: with "b" off it reads True.
    EXPECT_TRUE(log.Contains("[ChannelMgr]分享 code:" + code + " isWhitelist:True"))
        << "the login's \"b\" is off";
    // An exact count rather than a mere search, so a click reported twice fails as well.
    EXPECT_EQ(std::count(channel_->calls.begin(), channel_->calls.end(),
                         "event(invite_ui_distribution_btn_get_click)"),
              1);
}

// The switch in the login data is flipped both ways on the same session. The second opening shows
// that the flag alone kept the screen shut, and not some other missing condition.
TEST_F(InviteTest, OffStatesOpenNothing) {
    Enter();
    auto* login = dynamic_cast<LoginModel*>(ModuleMgr::Instance()->GetModel(LoginModel::Name));
    ASSERT_TRUE(login && login->loginData);
    // Both emplace calls create fresh sections, so the other settings in them take their defaults
    // for the rest of the test.
    login->loginData->conf.emplace().modules_conf.emplace().enable_funs = false;
    EXPECT_EQ(OpenScreen(), nullptr);
    login->loginData->conf->modules_conf->enable_funs = true;
    EXPECT_NE(OpenScreen(), nullptr);
}

// A scripted server: every code is accepted, followed by the account info it names.
class ScriptedInviteTest : public InviteTest {
  protected:
    // The rows are set in the constructor because gtest runs it before SetUp, so they are in place
    // whenever the fixture comes to load its tables. The second code carries two trailing spaces
    // on purpose, as a table cell might.
    ScriptedInviteTest() {
        extraTables_["SpecialInviteReward"] =
            json::Json::array({{{"id", 1}, {"code", "PELORIM"}, {"reward", 5}},
                               {{"id", 2}, {"code", "GIFT777  "}, {"reward", 7}}});
    }
    // Queues two messages per code: the acceptance, then the account info with the switch in the
    // wanted position. The handler ignores the code it receives. It captures the flag by value
    // because it runs long after this call has returned.
    void AcceptWith(bool giftsAfter) {
        server_->On("C2S_invited", [giftsAfter](const server::ReceivedMessage&) {
            return std::vector{
                server::ServerAction::Send(
                    R"({"type":"S2C_invited","err":"","data":{"invited":1,"credit":0}})"),
                server::ServerAction::Send(json::Json{
                    {"type", "S2C_info"},
                    {"err", ""},
                    {"data",
                     {{"basic", {{"gifts_switch", giftsAfter}}}, {"personal", {{"invited", 1}}}}}}
                                               .dump())};
        });
    }
};

// With the switch on from the start there is no change from off to on to trigger the offer, so the
// accepted code has to be enough when the account info repeats the same value.
TEST_F(ScriptedInviteTest, ASpecialCodeIsMatchedTrimmedAlsoWhenTheSwitchWasOnAlready) {
    AcceptWith(true);
    Enter(true);
    Submit(OpenScreen(), "GIFT777");
    ASSERT_TRUE(Settle([&] { return !popups_.empty(); }));
    ASSERT_EQ(popups_.size(), 1u);
    // A matched row yields the tag "reward" and the row's own amount, 7, in place of the general
    // invitation value tagged "staticValue".
    EXPECT_EQ(popups_[0].tag, "reward");
    EXPECT_FLOAT_EQ(popups_[0].amount, 7);
    EXPECT_EQ(popups_[0].row, SpecialInviteRewardVOModel::Instance()->GetVO(2));
}

// The switch starts on and the server turns it off right after accepting the code. The reward is
// held back but not forgotten: it remains due.
TEST_F(ScriptedInviteTest, ABlacklistedPlayerGetsNoRewardAndTheErrorIsLogged) {
    AcceptWith(false);
    Enter(true);
    // Created before the code is submitted, since the error line is written while the server's
    // answer is handled.
    LogCapture log;
    Submit(OpenScreen(), "PELORIM");
    ASSERT_TRUE(Settle([] { return !PlayerFacade::Instance()->IsGiftsSwitchOn(); }));
    PumpFrames(3);
    EXPECT_TRUE(popups_.empty());
    EXPECT_TRUE(log.Contains("黑名单，无法得到首次邀请奖励"));
    EXPECT_TRUE(inviteUI_->IsFirstRewardDue()) << "offered if the switch comes on in this run";
}

// The referral-code pop-up (its switch on) beside the invitation rewards, on the server's own
// invitations, with a special reward row for the code "PELORIM".
class ReferralInviteTest : public InviteTest {
  protected:
    ReferralInviteTest() {
        extraTables_["SpecialInviteReward"] =
            json::Json::array({{{"id", 1}, {"code", "PELORIM"}, {"reward", 5}}});
    }
    // The base fixture has to be set up first. The switch goes on before the controller is added,
    // so the pop-up's controller finds it on from its first moment.
    void SetUp() override {
        InviteTest::SetUp();
        FeatureSwitches().InviteOn = true;
        referral_ = AddUICtrl<ReferralCodeUICtrl>();
    }
    // Opens the pop-up, types the code and submits it.
    void SubmitReferral(const std::string& code) {
        // The ASSERT checks leave this helper and not the calling test. If the pop-up fails to
        // open the failure is recorded and the test goes on to its next wait, where no code has
        // been sent.
        Open(UICtrlMsg::OpenReferralCodeUI);
        ASSERT_TRUE(referral_->ViewNow());
        C501_invite::com_referralCodePop* pop = referral_->ViewNow()->View();
        ASSERT_NE(pop, nullptr);
        D::Type(pop->m_child8, code);
        D::Click(pop->m_child9);
    }
    // A plain pointer for convenience, valid once SetUp has run.
    ReferralCodeUICtrl* referral_ = nullptr;
};

// The code goes in through a different controller from the invitation screen's, yet the offer must
// be the same. The link between the two is the accepted code kept in the shared model.
TEST_F(ReferralInviteTest, ACodeAcceptedThroughTheReferralPopUpEarnsTheFirstReward) {
    Enter(false);
    SubmitReferral(friendCode_);
    ASSERT_TRUE(Settle([&] { return !popups_.empty(); }));
    EXPECT_EQ(loading_, (std::vector<int>{1, -1}));
    ASSERT_EQ(popups_.size(), 1u);
    EXPECT_EQ(popups_[0].tag, "staticValue") << "the friend's code has no special row";
    EXPECT_FLOAT_EQ(popups_[0].amount, AppCommonVOStatic::Instance()->InviteRewardPPCash);
    // This field, filled on acceptance, is what the reward is matched against; lastCode changes
    // with each submission.
    EXPECT_EQ(model_->acceptedCode, friendCode_);
    // The server pays it once.
    const float before = Balance();
    ASSERT_TRUE(RewardHelper::ReceivePpCard(popups_[0]));
    ASSERT_TRUE(Settle([&] { return Balance() != before; }));
    EXPECT_FLOAT_EQ(Balance(), before + popups_[0].amount);
}

TEST_F(ReferralInviteTest, TheRewardIsTheAcceptedCodesNotTheOneTheScreenSentAfterIt) {
    Enter(false);
    // Both go out before either is answered: the pop-up's code first, then the screen's own
    // special code, which the server then refuses (the account is invited by then).
    referral_->SubmitCode(friendCode_);
    inviteUI_->SubmitCode("PELORIM");
    // The second submission has already overwritten lastCode before the first answer arrives.
    // Choosing the reward by lastCode would pick the PELORIM row and pay 5 for a code the server
    // refused.
    EXPECT_EQ(model_->lastCode, "PELORIM");
    // Both outcomes are awaited, the offer for the first code and the refusal of the second,
    // because either one alone would leave the other answer unprocessed.
    ASSERT_TRUE(Settle([&] { return !popups_.empty() && !toasts_.empty(); }));
    PumpFrames(5);
    ASSERT_EQ(popups_.size(), 1u);
    EXPECT_EQ(popups_[0].tag, "staticValue") << "not the special row of the refused code";
    EXPECT_FLOAT_EQ(popups_[0].amount, AppCommonVOStatic::Instance()->InviteRewardPPCash);
    EXPECT_EQ(toasts_, (std::vector<std::string>{server::InviteBook::kAlreadyInvited}));
    // Both overlays go up before either comes down, and each request is closed by its own answer.
    // A missing -1 would leave the overlay covering the game.
    EXPECT_EQ(loading_, (std::vector<int>{1, 1, -1, -1}));
    EXPECT_EQ(model_->acceptedCode, friendCode_);
}

TEST_F(ReferralInviteTest, ALinkThatDropsWhileACodeIsOutClosesTheOverlayAndEarnsNothing) {
    Enter(false);
    // The stalled server takes the request and gives no answer, which keeps the code pending until
    // the link drops.
    server_->On("C2S_invited", server::Script::Stall());
    SubmitReferral(friendCode_);
    // The request has to have reached the server before the link is closed, otherwise the drop
    // would be tested with nothing on its way.
    ASSERT_TRUE(Settle([&] { return SentCodes() == 1; }));
    WSNetMgr::Instance()->Close();
    // Checked right after Close with no frame in between: pending requests are ended as part of
    // closing, not by a later timeout.
    EXPECT_EQ(loading_, (std::vector<int>{1, -1}));
    EXPECT_FALSE(inviteUI_->IsFirstRewardDue());
    // An entry left behind here could be matched with an answer on the next connection.
    EXPECT_EQ(WSNetDispatcher::Instance()->Replies().Outstanding(), 0u);
}

// Three steps of 5, 10 and 20 friends.
class InviteStepsTest : public InviteTest {
  protected:
    InviteStepsTest() {
        extraTables_["Invite"] = json::Json::array(
            {{{"id", 1}, {"PayPalCardPrice", 10}, {"InviteNum", 5}, {"ActivityOpening", ""}},
             {{"id", 2}, {"PayPalCardPrice", 50}, {"InviteNum", 10}, {"ActivityOpening", ""}},
             {{"id", 3}, {"PayPalCardPrice", 1000}, {"InviteNum", 20}, {"ActivityOpening", ""}}});
    }
    // Stands in for the claimed list of the account info. The basic section is created only when
    // absent, so values such as the gifts switch survive. An empty argument still produces a list,
    // one that says nothing has been claimed.
    void ServerListsClaimed(std::vector<int32_t> ids) {
        auto& basic = Info().infoData.basic;
        if (!basic) basic.emplace();
        proto::RedeemInvite redeemed;
        redeemed.INVITE.emplace();
        for (int32_t id : ids) redeemed.INVITE->push_back(proto::InviteHistory{id, 0, 0});
        basic->REDEEM_INVITEs = redeemed;
    }
    // Reads the ids from top to bottom as displayed, which is how the tests check the sorting. A
    // row without data shows up as -1 instead of being dropped, so it cannot hide in a comparison.
    std::vector<int32_t> ListedIds(NewMakeup_InviteUI* ui) {
        std::vector<int32_t> ids;
        engine::ui::UiList* list = ui->View()->m_child15;
        for (int i = 0; i < list->numChildren(); ++i)
            if (InviteRewardItem* item = ui->ItemOf(list->GetChildAt(i)))
                ids.push_back(item->Data() ? item->Data()->id : -1);
        return ids;
    }
    // Looked up by step id on each use, because a redraw reorders the rows and a card kept from
    // earlier may then show another step. Returns null when no row has that id.
    invite_ui::com_card* CardOf(NewMakeup_InviteUI* ui, int32_t id) {
        engine::ui::UiList* list = ui->View()->m_child15;
        for (int i = 0; i < list->numChildren(); ++i)
            if (InviteRewardItem* item = ui->ItemOf(list->GetChildAt(i)))
                if (item->Data() && item->Data()->id == id) return item->View();
        return nullptr;
    }
    // The tests change the model directly, so the open screen has to be told. The frames give the
    // list time to rebuild.
    void Redraw() {
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::NewMakeupInviteRefresh);
        PumpFrames(2);
    }
};

TEST_F(InviteStepsTest, StepsListClaimableThenNotReachedThenClaimedWithTheirProgress) {
    Enter();
    SetInvitedCount(Info(), 12);
    ServerListsClaimed({1});
    ASSERT_NE(OpenScreen(), nullptr);
    NewMakeup_InviteUI* ui = inviteUI_->ViewNow().get();
    // With 12 friends, step 2 (target 10) can be claimed, step 3 (target 20) is out of reach, and
    // step 1 is claimed and goes last despite having the lowest id.
    EXPECT_EQ(ListedIds(ui), (std::vector<int32_t>{2, 3, 1}));
    EXPECT_EQ(D::Text(ui->View()->m_child13), "12");

    struct Case {
        int32_t id;
        int page;
        const char* price;
        const char* target;
        const char* progress;
        double bar;
        bool claimable;
    };
    // The bar is the count over the target in percent and is not capped: 12/10 gives 120, 12/20
    // gives 60 and 12/5 gives 240. Step 1 has reached its target too, but its claim is spent, so
    // it takes no touches.
    for (const Case& c : {Case{2, 0, "$50", "10", "12/10", 120, true},
                          Case{3, 0, "$1,000", "20", "12/20", 60, false},
                          Case{1, 1, "$10", "5", "12/5", 240, false}}) {
        SCOPED_TRACE(c.id);
        invite_ui::com_card* card = CardOf(ui, c.id);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(D::Page(card->m_controller0), c.page);
        EXPECT_EQ(D::Text(card->m_child3), c.price);
        EXPECT_EQ(D::Text(card->m_child4), c.target);
        EXPECT_EQ(D::Text(card->m_child6), c.progress);
        EXPECT_NEAR(card->m_child5->value(), c.bar, 1e-3);
        EXPECT_EQ(card->m_child2->touchable(), c.claimable);
        EXPECT_EQ(card->m_child2->grayed, !c.claimable);
    }

    // Three of five: not reached; exactly the target: claimable at 100.
    ServerListsClaimed({});
    // With the claimed list emptied, step 1 is judged by its count alone: 3 of 5 is below the
    // target.
    SetInvitedCount(Info(), 3);
    Redraw();
    EXPECT_EQ(D::Text(CardOf(ui, 1)->m_child6), "3/5");
    EXPECT_FALSE(CardOf(ui, 1)->m_child2->touchable());
    SetInvitedCount(Info(), 5);
    Redraw();
    EXPECT_NEAR(CardOf(ui, 1)->m_child5->value(), 100, 1e-3);
    EXPECT_TRUE(CardOf(ui, 1)->m_child2->touchable());
    EXPECT_FALSE(CardOf(ui, 1)->m_child2->grayed);
    // At five friends step 1 is claimable and the other two are not reached, so the groups happen
    // to give plain id order.
    EXPECT_EQ(ListedIds(ui), (std::vector<int32_t>{1, 2, 3}));
}

// The test plays the part of the e-mail step: it records the sent id, announces that the step is
// done, and later calls the claim's callback with the server's verdict. This allows each state
// between sending and answer to be looked at separately.
TEST_F(InviteStepsTest, AStepShowsClaimedOnlyOnceTheServerAcceptedItsClaim) {
    Enter();
    SetInvitedCount(Info(), 12);
    ASSERT_NE(OpenScreen(), nullptr);
    NewMakeup_InviteUI* ui = inviteUI_->ViewNow().get();
    // A click on a step below its target must stop at the card and raise no claim at all.
    D::Click(CardOf(ui, 3)->m_child2);
    EXPECT_TRUE(claims_.empty()) << "not reached";

    D::Click(CardOf(ui, 2)->m_child2);
    ASSERT_EQ(claims_.size(), 1u);
    EXPECT_EQ(claims_[0].redeemType, RedeemType::inviteRedeem);
    EXPECT_EQ(claims_[0].itemId, 2);
    EXPECT_FLOAT_EQ(claims_[0].amount, 50);
    ASSERT_TRUE(claims_[0].callback);

    // The e-mail step sent it: no second claim while it waits, and it does not look claimed.
    CardHelper::SubmittedInviteIds().push_back(2);
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::NewMakeupInviteEmailDone);
    PumpFrames(2);
    // A waiting claim keeps page 0, that of an unclaimed step. Only its button goes dead, which is
    // what blocks the second claim.
    EXPECT_EQ(D::Page(CardOf(ui, 2)->m_controller0), 0);
    EXPECT_FALSE(CardOf(ui, 2)->m_child2->touchable());
    D::Click(CardOf(ui, 2)->m_child2);
    EXPECT_EQ(claims_.size(), 1u);

    // Refused: claimable again.
    claims_[0].callback(false);
    // Frames are needed here because the callback changes the state and the list is redrawn
    // afterwards.
    PumpFrames(2);
    EXPECT_EQ(D::Page(CardOf(ui, 2)->m_controller0), 0);
    EXPECT_TRUE(CardOf(ui, 2)->m_child2->touchable());

    // Sent again and accepted: claimed, and listed last.
    D::Click(CardOf(ui, 2)->m_child2);
    ASSERT_EQ(claims_.size(), 2u);
    // The id is recorded again because this is a new submission; the refusal had released the
    // step.
    CardHelper::SubmittedInviteIds().push_back(2);
    claims_[1].callback(true);
    PumpFrames(2);
    EXPECT_EQ(D::Page(CardOf(ui, 2)->m_controller0), 1);
    EXPECT_FALSE(CardOf(ui, 2)->m_child2->touchable());
    // Nothing is listed as claimed by the server here, so step 1 (12 of 5) is claimable and leads,
    // step 3 is not reached, and step 2 has moved to the end.
    EXPECT_EQ(ListedIds(ui), (std::vector<int32_t>{1, 3, 2}));
}

// The steps' claims through the game's own e-mail step and the server's invitation payouts.
class InviteClaimTest : public InviteStepsTest {
  protected:
    // The payout book is built on the fixture's account book, so it has to wait for the base
    // SetUp. Models are added before the controllers that work with them.
    void SetUp() override {
        InviteStepsTest::SetUp();
        payouts_ = std::make_shared<server::PayoutBook>(book_);
        server::PayoutScript::Install(*server_, payouts_);
        AddModel<MakeupProcedure_EmailModel>();
        AddModel<MakeupProcedure_SucceedModel>();
        AddModel<ExchangeRecordModel>();
        AddCtrl<ExchangeRecordCtrl>();
        emailUI_ = AddUICtrl<MakeupProcedure_EmailUICtrl>();
        AddUICtrl<MakeupProcedure_SucceedUICtrl>();
    }
    // Fetched anew on each call, since the view comes and goes with the pop-up. Returns null while
    // it is closed, which callers have to check first.
    procedure_ui::com_rewardEmail* EmailStep() const {
        return emailUI_->ViewNow() ? emailUI_->ViewNow()->View() : nullptr;
    }

    std::shared_ptr<server::PayoutBook> payouts_;
    MakeupProcedure_EmailUICtrl* emailUI_ = nullptr;
};

// Giving up in the client does not undo the claim on the server. When the acceptance finally
// arrives, the step must still change to claimed, otherwise it would go on offering a payout that
// has already been booked.
TEST_F(InviteClaimTest, AClaimAcceptedAfterItWasGivenUpOnShowsClaimed) {
    CardHelper::SubmittedInviteIds().clear();
    HeldReplies held;
    // The real payout handler runs at once and books the claim, and just its answer is kept back
    // until Release. The server and the client therefore disagree about the step for as long as
    // the test wants.
    server_->On("C2S_redeem_invite", held.Hold(server::PayoutScript::Invite(payouts_)));
    Enter();
    SetInvitedCount(Info(), 12);
    ASSERT_NE(OpenScreen(), nullptr);
    NewMakeup_InviteUI* ui = inviteUI_->ViewNow().get();
    D::Click(CardOf(ui, 2)->m_child2);
    PumpFrames(3);
    ASSERT_NE(EmailStep(), nullptr) << "the claim opens the e-mail step";
    D::Type(EmailStep()->m_child10, "payee@example.com");
    D::Type(EmailStep()->m_child11, "payee@example.com");
    D::Click(EmailStep()->m_child12);
    // One held answer proves that the request went through the payout handler, so the booking can
    // be checked next.
    ASSERT_TRUE(Settle([&] { return held.Held() == 1; }));
    EXPECT_TRUE(payouts_->IsPaid(book_->UidOf(1), server::PayoutBook::Kind::Invite, 2))
        << "the server booked the claim";

    // Given up: the step offers its claim again.
    Seconds(static_cast<int>(MakeupProcedure_EmailUICtrl::ReplySeconds) + 1);
    // The wait ran one second past the reply limit, so the e-mail step has stopped waiting and
    // step 2 is free again.
    ASSERT_FALSE(emailUI_->IsInFlight());
    EXPECT_EQ(D::Page(CardOf(ui, 2)->m_controller0), 0);
    EXPECT_TRUE(CardOf(ui, 2)->m_child2->touchable());

    // The acceptance comes late, through the server: the step shows claimed.
    ASSERT_TRUE(held.Release(*server_));
    PumpFrames(5);
    EXPECT_EQ(D::Page(CardOf(ui, 2)->m_controller0), 1);
    EXPECT_FALSE(CardOf(ui, 2)->m_child2->touchable());
    EXPECT_EQ(ListedIds(ui), (std::vector<int32_t>{1, 3, 2}));
    // A single request in total: the claimed state came from the late answer and not from a second
    // claim.
    EXPECT_EQ(ReceivedOf("C2S_redeem_invite"), 1u);
}

}  // namespace
}  // namespace pelorim::test
