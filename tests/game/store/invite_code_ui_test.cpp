// The invite screen and the referral-code pop-up, and what the shipped switches leave of the
// trial and the invitation screens.
#include "game/store/invite_code_ui.h"

#include <gtest/gtest.h>

#include "engine/application.h"
#include "tests/game/store/trial_fixture.h"

namespace pelorim::test {
namespace {

using D = UiDriver;

class InviteCodeUITest : public TrialTest {
  protected:
    InviteCodeUITest() {
        // Filled in the constructor, which GoogleTest runs before SetUp, so the extras are ready
        // before any login. The tests find invited_credit again as the 25 on the button and in the
        // pop-up, and the invite code at the end of the share link.
        loginExtra_ = {{"invite_code", "PEL123"},
                       {"b", false},
                       {"conf",
                        {{"invite", {{"credit", 10}, {"USD", 0.5}, {"invited_credit", 25}}},
                         {"share_links", {{"more", "https://share.example/?c="}}}}}};
    }
    // Opens the screen by message, as the game does, and gives it three frames to come up. The
    // result is null when there is no view, so callers check it first.
    C501_invite::com_invite* OpenInvite() {
        UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenInviteUI);
        PumpFrames(3);
        return inviteUI_->ViewNow() ? inviteUI_->ViewNow()->View() : nullptr;
    }
    // Asks the controller afresh each time, because the pop-up opens and closes within a test and
    // a kept pointer could outlive it.
    C501_invite::com_referralCodePop* Pop() const {
        return referralUI_->ViewNow() ? referralUI_->ViewNow()->View() : nullptr;
    }
    // Changes just the client's stored account info and sends no message. Call it before opening a
    // screen, or dispatch InfoMerged afterwards.
    void SetInvited(bool invited) {
        auto& personal = Info().infoData.personal;
        if (!personal) personal.emplace();
        personal->invited = invited ? 1 : 0;
    }
};

TEST_F(InviteCodeUITest, TheScreenCopiesSharesAndNamesEachStepToAnalytics) {
    EnterTrial(false);
    C501_invite::com_invite* screen = OpenInvite();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(D::Text(screen->m_child11->m_child1), "PEL123");
    EXPECT_EQ(D::Text(screen->m_child12->m_child1), "https://share.example/?c=PEL123");
    // The two blanks after BE belong to the expected title, and 25 is the invited_credit of the
    // login extras.
    EXPECT_EQ(screen->m_child15->title, "BE  INVITED + 25");
    EXPECT_TRUE(screen->m_child15->touchable());
    EXPECT_FALSE(screen->m_child15->grayed);
    // This is the count from the invite_wakeup summary, which the login extras do not carry, hence
    // 0.
    EXPECT_EQ(D::Text(screen->m_child23), "0");
    EXPECT_EQ(D::Page(screen->m_controller0), 0) << "gifts switch off";

    D::Click(screen->m_child11);
    EXPECT_EQ(engine::Application::systemCopyBuffer(), "PEL123");
    D::Click(screen->m_child12);
    EXPECT_EQ(engine::Application::systemCopyBuffer(), "https://share.example/?c=PEL123");
    D::Click(screen->m_child16);
    const std::vector<std::string> events = {"event(invite_ui_invitecode_copy_btn_click)",
                                             "event(invite_ui_invite_link_copy_btn_click)",
                                             "event(invite_ui_distribution_btn_get_click)"};
    for (const std::string& e : events) EXPECT_TRUE(Sent(e)) << e;

    D::Click(screen->m_child15);
    PumpFrames(3);
    ASSERT_NE(Pop(), nullptr);
    EXPECT_EQ(D::Text(Pop()->m_child11), "+ 25");
}

TEST_F(InviteCodeUITest, AnInvitedPlayerCannotOpenThePopUpFromTheScreen) {
    EnterTrial(false);
    SetInvited(true);
    C501_invite::com_invite* screen = OpenInvite();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->m_child15->touchable());
    EXPECT_TRUE(screen->m_child15->grayed);
    // Clicked all the same, to prove that the button does nothing and does not merely look
    // disabled.
    D::Click(screen->m_child15);
    PumpFrames(3);
    EXPECT_EQ(Pop(), nullptr);
}

TEST_F(InviteCodeUITest, AnAccountInfoRefreshesTheOpenScreen) {
    EnterTrial(false);
    C501_invite::com_invite* screen = OpenInvite();
    ASSERT_NE(screen, nullptr);
    // The screen is already open with the old state. The summary sits in nested optionals, so each
    // level has to be created before the count can be set.
    auto& wakeup = Info().infoData.invite_wakeup;
    wakeup.emplace();
    wakeup->summary.emplace();
    wakeup->summary->count = 4;
    SetInvited(true);
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::InfoMerged);
    // No frames are pumped after the message, so the refresh has to happen within the dispatch
    // itself.
    EXPECT_EQ(D::Text(screen->m_child23), "4");
    EXPECT_FALSE(screen->m_child15->touchable());
    EXPECT_TRUE(screen->m_child15->grayed);
}

TEST_F(InviteCodeUITest, OnlyAnEmptyCodeIsRefusedAndEverySubmitIsCounted) {
    EnterTrial(false);
    // The start-up chain opens the pop-up with this message, without the invite screen behind it.
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::InitChainReferralCode);
    PumpFrames(3);
    ASSERT_NE(Pop(), nullptr);
    D::Click(Pop()->m_child9);
    EXPECT_EQ(D::Page(Pop()->m_controller0), 1) << "the error page";
    EXPECT_TRUE(ReceivedData("C2S_invited").empty());
    // The click is reported to analytics even though the empty code was refused and nothing went
    // to the server.
    EXPECT_EQ(trialChannel_->calls.back(), "event(invite_ui_invite_link_input_btn_click)");

    // The client does not check the length: one character and 300 both go out unchanged, and
    // judging them is left to the server.
    const std::string code(300, 'x');
    for (const std::string& typed : {std::string("a"), code}) {
        D::Type(Pop()->m_child8, typed);
        D::Click(Pop()->m_child9);
    }
    // The codes travel to the server, so the test waits for both to arrive before it looks at
    // them.
    ASSERT_TRUE(Settle([&] { return ReceivedData("C2S_invited").size() == 2; }));
    EXPECT_EQ(ReceivedData("C2S_invited")[0]["code"], "a");
    EXPECT_EQ(ReceivedData("C2S_invited")[1]["code"], code);
    // One loading overlay for each code sent, and none for the refused empty one.
    EXPECT_EQ(UiSeen(UICtrlMsg::OpenGameLoadingUI), 2u);
    size_t counted = 0;
    for (const std::string& c : trialChannel_->calls)
        counted += c == "event(invite_ui_invite_link_input_btn_click)";
    // One refused submit and two sent ones make 3.
    EXPECT_EQ(counted, 3u);
    EXPECT_NE(Pop(), nullptr) << "the pop-up stays open";
}

TEST_F(InviteCodeUITest, AClosedPopUpMovesTheStartUpChainOnOnce) {
    EnterTrial(false);
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::InitChainReferralCode);
    PumpFrames(3);
    ASSERT_NE(Pop(), nullptr);
    D::Click(Pop()->m_child13);
    PumpFrames(5);
    EXPECT_EQ(Pop(), nullptr);
    EXPECT_EQ(ctrlSeen_[CtrlMsg::ReferralCodeDone], 1);

    // Nothing is open now, yet the close message must still report the step as done, which takes
    // the count from 1 to 2.
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::CloseReferralCodeUI);
    PumpFrames(3);
    EXPECT_EQ(ctrlSeen_[CtrlMsg::ReferralCodeDone], 2) << "a close without a pop-up: once";
}

class InviteWithoutConfTest : public InviteCodeUITest {
  protected:
    // The base constructor has already filled the extras, so this removes the conf section alone
    // and the invite code stays.
    InviteWithoutConfTest() { loginExtra_.erase("conf"); }
};

TEST_F(InviteWithoutConfTest, NoInviteSectionReadsPlusNought) {
    EnterTrial(false);
    C501_invite::com_invite* screen = OpenInvite();
    ASSERT_NE(screen, nullptr);
    // Without a configured figure the title shows 0, and the button still opens the pop-up.
    EXPECT_EQ(screen->m_child15->title, "BE  INVITED + 0");
    D::Click(screen->m_child15);
    PumpFrames(3);
    ASSERT_NE(Pop(), nullptr);
    EXPECT_EQ(D::Text(Pop()->m_child11), "+ 0");
}

class TrialShippedSwitchesTest : public TrialTest {
  protected:
    // Keeps the fixture from turning the features on. It is set in the constructor so that it
    // holds before SetUp runs.
    TrialShippedSwitchesTest() { switchesOn_ = false; }
};

TEST_F(TrialShippedSwitchesTest, NothingOpensYetTheTrialStillReadsItsTerms) {
    // A freshly made table has the shipped defaults, whatever a fixture has set in the shared one.
    EXPECT_FALSE(FeatureSwitchesTable{}.PayPalTrialOn);
    EXPECT_FALSE(FeatureSwitchesTable{}.InviteOn);
    EnterTrial();
    // The terms are read even with the feature off: ten hours online, and 5 dollars for the first
    // cash-out.
    EXPECT_EQ(trialModel_->GetRequireOnlineSeconds(), 10 * kHour);
    EXPECT_EQ(trialModel_->GetFirstRedeemUsd(), 5);
    // Both ways in are tried, the direct open messages here and the start-up chain's message after
    // them.
    for (uint32_t id : {UICtrlMsg::OpenPayPalTrialUI, UICtrlMsg::OpenInviteUI,
                        UICtrlMsg::OpenReferralCodeUI, UICtrlMsg::OpenPayPalTrialFriendsUI})
        UICtrlMsgDispatcher::Instance()->Dispatch(id);
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::InitChainReferralCode);
    PumpFrames(5);
    EXPECT_FALSE(trialUI_->ViewNow());
    EXPECT_FALSE(friendsUI_->ViewNow());
    EXPECT_FALSE(inviteUI_->ViewNow());
    EXPECT_FALSE(referralUI_->ViewNow());
    EXPECT_TRUE(ReceivedData("C2S_info").empty()) << "no account state is asked";
    EXPECT_FALSE(trialModel_->HasAccountState());
    // CanRedeem has to give a plain no while no account state has arrived.
    EXPECT_FALSE(trialModel_->CanRedeem());
}

}  // namespace
}  // namespace pelorim::test
