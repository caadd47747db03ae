// The cash-out session of tests/game/cashout with the local game server's invitations on it
// (login replies with the invite code and the invitation, C2S_invited, the first-invitation
// reward paid once per invited account) and the invitation rewards' modules registered as
// start-up registers them. A second account, "the friend", has logged in on the server, so its
// code is known there.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "game/cashout/redeem_request.h"
#include "game/data/player_facade.h"
#include "game/data/reward_helper.h"
#include "game/store/new_makeup_invite.h"
#include "server/invite_script.h"
#include "tests/game/cashout/cashout_fixture.h"

namespace pelorim::test {

// Puts the server side together first, from invitations and reward sources to handlers and the
// friend's account, and then adds the client's model and screen. Tests open the screen, submit
// codes and read the lists of recorded requests.
class InviteTest : public CashOutTest {
  protected:
    // Bound directly on the account book, with no client behind it. It must differ from the
    // player's session, or the two accounts would be mixed up.
    static constexpr int kFriendSession = 900;

    void SetUp() override {
        // Has to run first, since the code below uses the book, the server and the config tables.
        CashOutTest::SetUp();
        invites_ = std::make_shared<server::InviteBook>(book_);
        // Names and amounts come from the config rows, so that a claim the client builds from the
        // same rows matches. A name is made of table, row and field, as in
        // AppCommon_1_staticValue.
        for (const auto& row : SpecialInviteRewardVOModel::Instance()->GetVOList())
            invites_->SetFirstRewardSource(MoneyConfFrom(MoneyConfRowOf(row.get()), "reward"),
                                           row->reward);
        auto common = AppCommonVOModel::Instance()->GetVOByStaticKey(
            std::string(AppCommonVOStaticKey::InviteRewardPPCash));
        invites_->SetFirstRewardSource(MoneyConfFrom(MoneyConfRowOf(common.get()), "staticValue"),
                                       AppCommonVOStatic::Instance()->InviteRewardPPCash);
        // Server time in seconds that moves with the engine's clock: 90000 ms after the start it
        // gives kServerNow + 90.
        auto clock = [this] { return kServerNow + (eng().UtcNowMs() - wallStartMs_) / 1000; };
        server::InviteScript::Install(*server_, invites_);
        // Read this from the inside out: Accept forms the login reply, and the wrappers add the
        // purchased items, the coin balance and the invitation in turn. Leaving out a wrapper
        // loses its part of the reply.
        server_->On(
            "C2S_reg_login",
            server::InviteScript::WithInvite(
                invites_, server::SpecCoinScript::WithBalance(
                              spec_, server::PurchaseScript::WithItems(
                                         ledger_, server::LoginScript::Accept(
                                                      book_, json::Json::object(), clock)))));
        // The guard stands in front of the ordinary balance update, so a first-invitation reward
        // is checked against the invite book, while other changes go on to Update.
        server_->On("C2S_update_spec_coin",
                    server::InviteScript::GuardFirstReward(invites_, spec_,
                                                           server::SpecCoinScript::Update(spec_)));
        // The account needs a login to exist and a bound session for CodeOf to find it.
        const auto friendLogin =
            book_->LogIn(json::Json::parse(R"({"crypt_info":{"aid":"the-friend"}})"));
        book_->BindSession(kFriendSession, friendLogin.uid);
        friendCode_ = invites_->CodeOf(kFriendSession);

        model_ = AddModel<NewMakeup_InviteModel>();
        inviteUI_ = AddUICtrl<NewMakeup_InviteUICtrl>();
        subs_ += UICtrlMsgDispatcher::Instance()->Subscribe(
            UICtrlMsg::OpenResReceiveUI, Listener<std::any>(this, [this](const std::any& arg) {
                // The pointer form of any_cast gives null for a payload of another type, so such a
                // message is passed over without an exception.
                if (auto* request = std::any_cast<ResReceiveRequest>(&arg))
                    popups_.push_back(*request);
            }));
        subs_ += UICtrlMsgDispatcher::Instance()->Subscribe(
            UICtrlMsg::OpenMakeupProcedure_EmailUI,
            Listener<std::any>(this, [this](const std::any& arg) {
                // Keeps a copy of each cash-out request sent to the e-mail screen, in the order
                // sent.
                if (auto* request = std::any_cast<RedeemRequest>(&arg)) claims_.push_back(*request);
            }));
        // The loading overlay: +1 for each opening that waits until closed, -1 for each closing.
        subs_ += UICtrlMsgDispatcher::Instance()->Subscribe(
            UICtrlMsg::OpenGameLoadingUI, Listener<std::any>(this, [this](const std::any& arg) {
                // An opening with no DelayedAction, or with a wait of 0 or more, is not recorded.
                auto* wait = std::any_cast<DelayedAction>(&arg);
                if (wait && wait->waitTime < 0) loading_.push_back(1);
            }));
        // Each closing is recorded, even one without a recorded opening, so the sum of the list
        // can fall below 0. One waiting overlay that was closed once sums to 0.
        subs_ += UICtrlMsgDispatcher::Instance()->Subscribe(
            UICtrlMsg::CloseGameLoadingUI,
            Listener<std::any>(this, [this](const std::any&) { loading_.push_back(-1); }));
    }

    invite_ui::com_invite* OpenScreen() {
        Open(UICtrlMsg::OpenNewMakeup_InviteUI);
        return inviteUI_->ViewNow() ? inviteUI_->ViewNow()->View() : nullptr;
    }
    // Types the code into the open screen's panel and submits it.
    void Submit(invite_ui::com_invite* view, const std::string& code) {
        // A failed ASSERT leaves this helper but not the calling test, which runs on and is marked
        // as failed.
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->m_child16, nullptr);
        UiDriver::Type(view->m_child16->m_child3, code);
        UiDriver::Click(view->m_child16->m_child1);
        PumpFrames(3);
    }
    // Counted where the server receives them, so a code the client holds back does not appear
    // here.
    size_t SentCodes() const { return ReceivedOf("C2S_invited"); }

    std::shared_ptr<server::InviteBook> invites_;
    std::string friendCode_;
    NewMakeup_InviteModel* model_ = nullptr;
    NewMakeup_InviteUICtrl* inviteUI_ = nullptr;
    std::vector<ResReceiveRequest> popups_;
    std::vector<RedeemRequest> claims_;
    std::vector<int> loading_;
};

}  // namespace pelorim::test
