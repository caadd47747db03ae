// The reward receipt dialog, the reward tips and the choose-item pop-up through their packages.
#include <gtest/gtest.h>

#include <map>

#include "engine/engine.h"
#include "game/board/prop_model.h"
#include "game/board_ui/choose_item_ui.h"
#include "game/board_ui/res_receive_ui.h"
#include "game/board_ui/reward_tip_ui.h"
#include "tests/game/board_ui/board_ui_fixture.h"

namespace pelorim::test {
namespace {

// Runs the receipt dialog with its model and both controllers on the board UI fixture. What a
// claim or a close sets off is read from notes_, in the order it happened, and the videos asked
// for from channel_.
class ReceiptDialogTest : public BoardUiTest {
  protected:
    void SetUp() override {
        BoardUiTest::SetUp();
        model_ = AddModel<ResReceiveModel>("ResReceiveModel");
        AddCtrl<ResReceiveCtrl>("ResReceiveCtrl");
        AddUICtrl<ResReceiveUICtrl>("ResReceiveUICtrl");
        StartModules();
        Frame();
    }
    // Sends the open request, lets the dialog settle and returns its view. Callers check the
    // result for null before using it. The messages of the opening are noted too, so a test that
    // compares notes_ clears them after this call.
    ResReceiveUI* OpenWith(RewardKind kind, float amount, bool video,
                           std::function<void()> callback = {}) {
        ResReceiveRequest request;
        request.rewardKind = kind;
        request.amount = amount;
        request.isVideo = video;
        request.callback = std::move(callback);
        UiSend(UICtrlMsg::OpenResReceiveUI, std::any(request));
        Settle();
        return Open<ResReceiveUI>("ResReceiveUI");
    }
    std::shared_ptr<ResReceiveModel> model_;
};

TEST_F(ReceiptDialogTest, ShowsTheAmountOfItsKindAndTheClaimPageOfItsVideoFlag) {
    struct Case {
        RewardKind kind;
        float amount;
        bool video;
        const char* text;
    };
    // The two kinds shorten their amounts differently: a card is rounded to cents, so 3.456 gives
    // "$3.46", while diamonds lose their fraction, so 12.9 gives "12". The card comes twice on
    // purpose, for the load count after the loop.
    for (Case c : {Case{RewardKind::PPCard, 0.5f, false, "$0.50"},
                   Case{RewardKind::Diamond, 12.9f, true, "12"},
                   Case{RewardKind::PPCard, 3.456f, true, "$3.46"}}) {
        SCOPED_TRACE(c.text);
        ResReceiveUI* view = OpenWith(c.kind, c.amount, c.video);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->View(), nullptr);
        EXPECT_EQ(view->LayerValue(), static_cast<int32_t>(UILayer::Top));
        EXPECT_EQ(view->View()->m_child5->text, c.text);
        // Page 1 of the claim button is the video page, page 0 the plain one.
        EXPECT_EQ(view->View()->m_child3->m_controller0->selectedIndex(), c.video ? 1 : 0);
        EXPECT_FALSE(view->View()->m_child6->visible());
        // Closed before the next case, so each case reads a newly opened dialog.
        UiSend(UICtrlMsg::CloseResReceiveUI);
        Settle();
    }
    // Three openings but two loads: the second card dialog uses the icon loaded for the first.
    EXPECT_EQ(model_->LoadCount(), 2) << "one icon load per kind";
}

TEST_F(ReceiptDialogTest, TheCloseButtonAppearsAfterOneAndAHalfSecondsOnlyWithTheVideoFlag) {
    ResReceiveUI* plain = OpenWith(RewardKind::Diamond, 5, false);
    ASSERT_NE(plain, nullptr);
    // Twice the delay, so a button that was merely late would be seen.
    Run(3);
    EXPECT_FALSE(plain->View()->m_child6->visible());
    UiSend(UICtrlMsg::CloseResReceiveUI);
    Settle();

    ResReceiveUI* video = OpenWith(RewardKind::Diamond, 5, true);
    ASSERT_NE(video, nullptr);
    ASSERT_TRUE(video->CloseDeadline().has_value());
    // The deadline less the delay gives the moment the delay began. Counting from now would be off
    // by the frames that OpenWith has already spent settling.
    const float opened = *video->CloseDeadline() - ResReceiveUI::CloseDelay;
    // The button is checked on every frame up to 1.45 s, just short of the 1.5 s limit. The run
    // after the loop then carries the time to at least 1.55 s, past it.
    while (engine::Time::time() < opened + 1.45f) {
        Frame();
        ASSERT_FALSE(video->View()->m_child6->visible()) << engine::Time::time() - opened;
    }
    Run(0.1f);
    EXPECT_TRUE(video->View()->m_child6->visible());
    notes_.clear();
    video->View()->m_child6->FireClick();
    Settle();
    // The close message comes first and the interstitial second; the full list also shows that the
    // click sent nothing else.
    EXPECT_EQ(notes_, (std::vector<std::string>{Ui(UICtrlMsg::CloseResReceiveUI), "interstitial"}));
    EXPECT_FALSE(IsOpen("ResReceiveUI"));
    EXPECT_TRUE(channel_->videos.empty()) << "closing books nothing and plays no video";
}

// Without a money bar the fly-in ends at once: the PayPal grant books, runs the request's
// callback, asks for the rate-us view, then the dialog closes, with no interstitial.
TEST_F(ReceiptDialogTest, ClaimingAPayPalCardBooksThenCallsBackThenAsksForTheRating) {
    ResReceiveUI* view = OpenWith(RewardKind::PPCard, 0.5f, false, [this] { Note("callback"); });
    ASSERT_NE(view, nullptr);
    // Compared as a difference below, so the test does not depend on the count it starts with.
    const int32_t before = PreferencesMgr::Instance()->GetTodayPayPalGetCount();
    notes_.clear();
    view->View()->m_child3->FireClick();
    Settle();
    EXPECT_EQ(notes_, (std::vector<std::string>{"callback", Ui(UICtrlMsg::OpenRateUsUI),
                                                Ui(UICtrlMsg::CloseResReceiveUI)}));
    // The day's count goes up on the client at the booking, unlike the balance checked next.
    EXPECT_EQ(PreferencesMgr::Instance()->GetTodayPayPalGetCount(), before + 1);
    EXPECT_FLOAT_EQ(PlayerFacade::Instance()->GetPayPalBalance(), 0.0f)
        << "no balance before the server's answer";
    EXPECT_FALSE(IsOpen("ResReceiveUI"));
}

// An unwatched video leaves the dialog open and unclaimed, so the same view can be clicked again
// for a second try.
TEST_F(ReceiptDialogTest, AVideoClaimGrantsOnlyAfterAWatchedVideo) {
    ResReceiveUI* view = OpenWith(RewardKind::PPCard, 1, true, [this] { Note("callback"); });
    ASSERT_NE(view, nullptr);
    notes_.clear();
    view->View()->m_child3->FireClick();
    // With the video flag the click only asks the channel for a video; the grant hangs on the
    // answer given next.
    ASSERT_EQ(channel_->videos.size(), 1u);
    channel_->Answer(false);
    Settle();
    EXPECT_TRUE(notes_.empty());
    EXPECT_TRUE(IsOpen("ResReceiveUI"));
    view->View()->m_child3->FireClick();
    channel_->Answer(true);
    Settle();
    EXPECT_EQ(notes_, (std::vector<std::string>{"callback", Ui(UICtrlMsg::OpenRateUsUI),
                                                Ui(UICtrlMsg::CloseResReceiveUI)}));
    // Two videos were asked for, but only the one watched to the end is counted.
    EXPECT_EQ(PreferencesMgr::Instance()->GetWatchAdCount(), 1);
}

class RewardTipTest : public BoardUiTest {
  protected:
    void SetUp() override {
        BoardUiTest::SetUp();
        tips_ = AddUICtrl<RewardTipUICtrl>("RewardTipUICtrl");
        StartModules();
        Run(1);
    }
    std::shared_ptr<RewardTipUICtrl> tips_;
};

TEST_F(RewardTipTest, TipsInOneFrameStartAtLeastThreeTenthsApartOnThePumpsTicks) {
    for (const char* text : {"Universal x1", "Skip x1", "Bomb x1"})
        UiSend(UICtrlMsg::OpenRewardTipUI, std::any(std::string(text)));
    // The first tip is shown inside its own message, before a frame has passed, so its time is the
    // current one.
    std::vector<float> shownAt{engine::Time::time()};
    ASSERT_EQ(tips_->OpenTips().size(), 1u) << "the first at once";
    std::vector<std::string> texts{tips_->OpenTips().back()->View()->m_child0->text};
    // Ends when the queue is empty, or after 120 frames if the pump stalls; the count of three
    // below then fails.
    for (int i = 0; i < 120 && !tips_->Pending().empty(); ++i) {
        const size_t pending = tips_->Pending().size();
        Frame();
        // A shorter queue means that the pump has just shown a tip, and the newest tip is the last
        // in OpenTips.
        if (tips_->Pending().size() < pending) {
            shownAt.push_back(engine::Time::time());
            texts.push_back(tips_->OpenTips().back()->View()->m_child0->text);
            EXPECT_EQ(tips_->OpenTips().back()->LayerValue(), static_cast<int32_t>(UILayer::Tips));
        }
    }
    ASSERT_EQ(shownAt.size(), 3u);
    EXPECT_GE(shownAt[1] - shownAt[0], 0.3f - 1e-4f);
    EXPECT_GE(shownAt[2] - shownAt[1], 0.3f - 1e-4f);
    // Two gaps of 0.3 s make 0.6 s; the 0.1 s and two frames of 1/60 s on top allow for waiting on
    // a tick, about 0.73 s in all.
    EXPECT_LE(shownAt[2] - shownAt[0], 0.6f + 0.1f + 2.0f / 60.0f);
    EXPECT_EQ(texts, (std::vector<std::string>{"Universal x1", "Skip x1", "Bomb x1"}));
}

TEST_F(RewardTipTest, AnEmptyRequestStartsThePumpButShowsNothingAndTipsCloseByThemselves) {
    EXPECT_FALSE(tips_->HasPumpTimer());
    UiSend(UICtrlMsg::OpenRewardTipUI, std::any(std::string()));
    // A payload that is not a string is passed over just like an empty text.
    UiSend(UICtrlMsg::OpenRewardTipUI, std::any(42));
    EXPECT_TRUE(tips_->HasPumpTimer());
    EXPECT_TRUE(tips_->OpenTips().empty());
    EXPECT_TRUE(tips_->Pending().empty());

    UiSend(UICtrlMsg::OpenRewardTipUI, std::any(std::string("a")));
    // Longer than the 0.3 s gap, so the second tip need not wait in the queue and both are open
    // together.
    Run(0.35f);
    UiSend(UICtrlMsg::OpenRewardTipUI, std::any(std::string("b")));
    Settle();
    ASSERT_EQ(tips_->OpenTips().size(), 2u);
    // Holding the pointer keeps this view alive, so the comparison after the first tip has closed
    // is against a live object.
    std::shared_ptr<RewardTipUI> second = tips_->OpenTips()[1];
    // A view that is not one of the tips closes nothing.
    UiSend(UICtrlMsg::CloseRewardTipUI, std::any(std::shared_ptr<BaseUI>()));
    EXPECT_EQ(tips_->OpenTips().size(), 2u);
    Run(0.3f);  // the first one's animation (0.5 s) has ended, the second's not yet
    ASSERT_EQ(tips_->OpenTips().size(), 1u);
    EXPECT_EQ(tips_->OpenTips()[0], second);
    Run(0.5f);
    EXPECT_TRUE(tips_->OpenTips().empty());
    EXPECT_FALSE(IsOpen("RewardTipUI"));
}

// The tip controller runs beside the pop-up because each grant is announced as a tip, which is how
// the tests read what was given.
class ChooseItemTest : public BoardUiTest {
  protected:
    void SetUp() override {
        BoardUiTest::SetUp();
        props_ = AddModel<PropModel>(PropModel::Name);
        AddModel<ChooseItemModel>("ChooseItemModel");
        AddCtrl<ChooseItemCtrl>("ChooseItemCtrl");
        AddUICtrl<ChooseItemUICtrl>("ChooseItemUICtrl");
        tips_ = AddUICtrl<RewardTipUICtrl>("RewardTipUICtrl");
        StartModules();
        Run(1);
    }
    ChooseItemUI* OpenPopUp() {
        UiSend(UICtrlMsg::OpenChooseItemUI);
        Settle();
        return Open<ChooseItemUI>("ChooseItemUI");
    }
    // Lists the tips on screen first and the waiting ones after them, which is the order they were
    // requested in. With three grants in one frame, one is open and two are still pending. A tip
    // that has closed is no longer listed, so call this soon after the grant.
    std::vector<std::string> TipTexts() {
        std::vector<std::string> out;
        for (auto& tip : tips_->OpenTips()) out.push_back(tip->View()->m_child0->text);
        for (auto& text : tips_->Pending()) out.push_back(text);
        return out;
    }
    // Takes a copy of the count of each prop in kAllProps, so comparing two of these maps also
    // catches a change to a prop that was not meant to be granted.
    std::map<PropType, int32_t> Counts() const {
        std::map<PropType, int32_t> out;
        for (PropType type : PropModel::kAllProps) out[type] = props_->GetPropCount(type);
        return out;
    }
    std::shared_ptr<PropModel> props_;
    std::shared_ptr<RewardTipUICtrl> tips_;
};

TEST_F(ChooseItemTest, TakingGrantsOneOfEachWithATipEachAndThenCloses) {
    ChooseItemUI* view = OpenPopUp();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->View(), nullptr);
    EXPECT_EQ(view->LayerValue(), static_cast<int32_t>(UILayer::Normal));
    EXPECT_TRUE(log_.Contains("打开领取界面!!!"));
    const auto before = Counts();
    notes_.clear();
    view->View()->m_child2->FireClick();
    Settle();
    EXPECT_EQ(TipTexts(), (std::vector<std::string>{"Universal x1", "Skip x1", "Bomb x1"}));
    // The close is the last message noted, so it follows the grants, and the next check shows that
    // it was sent once.
    EXPECT_EQ(notes_.back(), Ui(UICtrlMsg::CloseChooseItemUI));
    EXPECT_EQ(CountNote(Ui(UICtrlMsg::CloseChooseItemUI)), 1u);
    for (PropType type : {PropType::Universal, PropType::Skip, PropType::Bomb})
        EXPECT_EQ(props_->GetPropCount(type), before.at(type) + 1);
    EXPECT_FALSE(IsOpen("ChooseItemUI"));
}

TEST_F(ChooseItemTest, TheVideoGrantsTwoOfEachOnlyWhenWatched) {
    ChooseItemUI* view = OpenPopUp();
    ASSERT_NE(view, nullptr);
    const auto before = Counts();
    // The click alone grants nothing; the channel's answer decides. After a refusal the pop-up
    // stays open, so the same button can be used again below.
    view->View()->m_child4->FireClick();
    channel_->Answer(false);
    Settle();
    EXPECT_TRUE(IsOpen("ChooseItemUI"));
    EXPECT_EQ(Counts(), before);
    view->View()->m_child4->FireClick();
    channel_->Answer(true);
    Settle();
    EXPECT_FALSE(IsOpen("ChooseItemUI"));
    for (PropType type : {PropType::Universal, PropType::Skip, PropType::Bomb})
        EXPECT_EQ(props_->GetPropCount(type), before.at(type) + 2);
    EXPECT_EQ(TipTexts(), (std::vector<std::string>{"Universal x2", "Skip x2", "Bomb x2"}));
}

}  // namespace
}  // namespace pelorim::test
