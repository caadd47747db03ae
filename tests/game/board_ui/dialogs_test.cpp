// The game-over, pause and settings dialogs opened by their ids through the UI manager from their
// packages, driven by clicks on their bound buttons.
#include <gtest/gtest.h>

#include "engine/application.h"
#include "framework/components/audio_mgr.h"
#include "framework/components/vibration_setting.h"
#include "framework/core/prefs_util.h"
#include "game/board/board_types.h"
#include "game/board_ui/game_over_ui.h"
#include "game/board_ui/pause_ui.h"
#include "game/board_ui/setting_ui.h"
#include "game/data/vo_tables.gen.h"
#include "tests/game/board_ui/board_ui_fixture.h"
#include "tests/support/no_view_ctrl.h"

namespace pelorim::test {
namespace {

// A stand-in for the shop view, to see the pause dialog leave an open shop alone.
class ShopStandIn final : public BaseUI {
  public:
    ShopStandIn() : BaseUI("ShopUI") {}

  protected:
    void OnConfig(UIConfig& config) override {
        // Borrows the pause dialog's package and component, as only the name matters here. It sits
        // on the Normal layer while the pause dialog opens on Top.
        config.PackageName = "G002_pause";
        config.AssetName = "com_pause";
        config.Layer = UILayer::Normal;
    }
};

// Reads a switch's picture: in these dialogs page 0 is on and page 1 is off. A null object, one
// that is no component or one without a controller gives -1, which matches neither page, so a
// wrong binding fails the test.
int Page(engine::ui::UiObject* switchButton) {
    auto* com = dynamic_cast<engine::ui::UiComponent*>(switchButton);
    return com && com->ControllerAt(0) ? com->ControllerAt(0)->selectedIndex() : -1;
}

class GameOverDialogTest : public BoardUiTest {
  protected:
    // The base runs first because it prepares the UI manager, channel and login data. The modules
    // are registered next and started last, since StartModules constructs and initialises what is
    // registered by then.
    void SetUp() override {
        BoardUiTest::SetUp();
        AddModel<GameOverModel>("GameOverModel");
        AddCtrl<GameOverCtrl>("GameOverCtrl");
        AddUICtrl<GameOverUICtrl>("GameOverUICtrl");
        StartModules();
    }
    // Sends the scores as the message's payload and lets three frames pass so the UI manager can
    // finish opening. The result is null if no view of this type is open, so callers assert it
    // before use.
    GameOverUI* OpenWith(int32_t now, int32_t high) {
        GameOverData data;
        data.nowScore = now;
        data.highScore = high;
        UiSend(UICtrlMsg::OpenGameOverUI, std::any(data));
        Settle();
        return Open<GameOverUI>("GameOverUI");
    }
};

// The second open carries 5 and 6 but must return the same view still showing 0 and 1234: an open
// dialog takes no new scores. A score of 0 is shown as the text 0, not left blank.
TEST_F(GameOverDialogTest, ShowsBothScoresOnItsLayerAndIgnoresASecondOpen) {
    GameOverUI* view = OpenWith(0, 1234);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->View(), nullptr);
    EXPECT_EQ(view->LayerValue(), static_cast<int32_t>(UILayer::Top));
    EXPECT_TRUE(view->Config().IsModal);
    EXPECT_FALSE(view->Config().IsClickMaskClose);
    EXPECT_EQ(view->View()->m_child5->text, "0");
    EXPECT_EQ(view->View()->m_child8->text, "1234");
    EXPECT_EQ(OpenWith(5, 6), view) << "the open dialog stays";
    EXPECT_EQ(view->View()->m_child5->text, "0");
    EXPECT_EQ(view->View()->m_child8->text, "1234");
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 0u);
}

TEST_F(GameOverDialogTest, PlayAgainStartsANewGameThenClosesThenAsksForAnInterstitial) {
    GameOverUI* view = OpenWith(10, 20);
    ASSERT_NE(view, nullptr);
    // Starts the record afresh so that the exact list below holds only what the click causes.
    notes_.clear();
    view->View()->m_child3->FireClick();
    Settle();
    // The comparison covers order as well as content: the new game is requested while the dialog
    // is still open, and the interstitial only after the close message.
    EXPECT_EQ(notes_, (std::vector<std::string>{Game(GameMsg::NewGame),
                                                Ui(UICtrlMsg::CloseGameOverUI), "interstitial"}));
    EXPECT_FALSE(IsOpen("GameOverUI"));
    // The guard against a second open must end with the close, or this open would be ignored and
    // return null.
    EXPECT_NE(OpenWith(1, 2), nullptr) << "built anew at the next open";
}

class PauseDialogTest : public BoardUiTest {
  protected:
    // SettingModel is registered beside the pause modules because this dialog has sound and
    // vibration switches too, and their test expects the choices to be stored.
    void SetUp() override {
        BoardUiTest::SetUp();
        setting_ = AddModel<SettingModel>("SettingModel");
        AddModel<PauseModel>("PauseModel");
        AddCtrl<PauseCtrl>("PauseCtrl");
        AddUICtrl<PauseUICtrl>("PauseUICtrl");
        StartModules();
        // The result is dropped; the call makes the audio manager exist before a test opens the
        // dialog.
        AudioMgr::Instance();
    }
    // Every call sends a recorded OpenPauseUI message, so a test that wants only the effects of a
    // click clears the notes after calling this.
    PauseUI* OpenPause() {
        UiSend(UICtrlMsg::OpenPauseUI);
        Settle();
        return Open<PauseUI>("PauseUI");
    }
    std::shared_ptr<SettingModel> setting_;
};

// The two buttons use opposite orders. Restart closes the dialog and then asks for the
// interstitial; home asks first and closes afterwards. Sharing one handler between them would
// break one of the two lists.
TEST_F(PauseDialogTest, RestartClosesBeforeTheInterstitialAndHomeAsksBeforeItCloses) {
    PauseUI* view = OpenPause();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->View(), nullptr);
    EXPECT_EQ(view->LayerValue(), static_cast<int32_t>(UILayer::Top));
    notes_.clear();
    view->View()->m_child11->FireClick();
    Settle();
    EXPECT_EQ(notes_, (std::vector<std::string>{Game(GameMsg::NewGame), Ui(UICtrlMsg::ClosePauseUI),
                                                "interstitial"}));
    EXPECT_FALSE(IsOpen("PauseUI"));

    // The first view was closed, so the pointer is fetched again; the old one must not be used
    // past this point.
    view = OpenPause();
    ASSERT_NE(view, nullptr);
    notes_.clear();
    view->View()->m_child12->FireClick();
    Settle();
    EXPECT_EQ(notes_, (std::vector<std::string>{Game(GameMsg::EnterLobby), "interstitial",
                                                Ui(UICtrlMsg::ClosePauseUI)}));
    EXPECT_FALSE(IsOpen("PauseUI"));
}

// Neither way of closing may ask for an interstitial, so the exact list has no such entry.
TEST_F(PauseDialogTest, TheMaskAndTheCloseButtonCloseWithoutAnAd) {
    PauseUI* view = OpenPause();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->Config().IsClickMaskClose);
    ASSERT_NE(view->Mask(), nullptr);
    notes_.clear();
    view->Mask()->FireClick();
    Settle();
    EXPECT_FALSE(IsOpen("PauseUI"));
    view = OpenPause();
    ASSERT_NE(view, nullptr);
    view->View()->m_child1->FireClick();
    Settle();
    EXPECT_FALSE(IsOpen("PauseUI"));
    // The notes were cleared once, after the first open, so the second open appears between the
    // two closes.
    EXPECT_EQ(notes_,
              (std::vector<std::string>{Ui(UICtrlMsg::ClosePauseUI), Ui(UICtrlMsg::OpenPauseUI),
                                        Ui(UICtrlMsg::ClosePauseUI)}));
}

// The VIP offer by login country, login days and PayPal balance (defaults: 0 days, 200).
TEST_F(PauseDialogTest, TheVipOfferIsHiddenForBrazilAndCanadaAndItsButtonThenDoesNothing) {
    struct Case {
        const char* country;
        int page;
    };
    // Login days are 30 in each case, above the threshold of 0, so the country alone separates the
    // results. An empty country counts as one where the offer is shown.
    for (Case c : {Case{"BR", 0}, Case{"CA", 0}, Case{"US", 1}, Case{"", 1}}) {
        SCOPED_TRACE(c.country);
        // Written before the dialog opens, as the page is checked right after opening.
        login_->loginData->ip_country = c.country;
        login_->loginData->login_days = 30;
        PauseUI* view = OpenPause();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->View()->m_controller0->selectedIndex(), c.page);
        notes_.clear();
        // The click is fired even when the offer is hidden, to show that the handler itself
        // refuses and does not rely on the button being out of sight.
        view->View()->m_child3->FireClick();
        Settle();
        if (c.page == 0) {
            EXPECT_TRUE(notes_.empty());
            EXPECT_TRUE(IsOpen("PauseUI"));
            // The refused click left the dialog open, so it is closed by message here; otherwise
            // the next case would look at this one. In the other branch the VIP button has closed
            // it already.
            UiSend(UICtrlMsg::ClosePauseUI);
            Settle();
        } else {
            EXPECT_EQ(notes_, (std::vector<std::string>{Ui(UICtrlMsg::OpenVIPUI),
                                                        Ui(UICtrlMsg::ClosePauseUI)}));
        }
    }
}

TEST_F(PauseDialogTest, ABalanceChangeRedrawsTheVipOffer) {
    login_->loginData->ip_country = "US";
    // Minus one is below the threshold of 0 days, leaving the decision to the balance: 0 hides the
    // offer, and 250, above 200, shows it.
    login_->loginData->login_days = -1;
    PlayerFacade::Instance()->SetPayPalBalance(0);
    PauseUI* view = OpenPause();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->View()->m_controller0->selectedIndex(), 0);
    PlayerFacade::Instance()->SetPayPalBalance(250);
    // The page is read straight after this message with no frame in between, so the open dialog
    // must redraw during the dispatch.
    ModelMsgDispatcher::Instance()->Dispatch(ModelMsg::SpecCoinChanged, std::any());
    EXPECT_EQ(view->View()->m_controller0->selectedIndex(), 1);
}

TEST_F(PauseDialogTest, TheShopOpensOnlyWhenNoShopIsOpen) {
    // While a shop is open the shop button does nothing and the dialog stays.
    NoViewCtrl shopCtrl;
    // The controller is declared before the view and passed by address, so it outlives this handle
    // to the view.
    auto shop = BaseUI::Make<ShopStandIn>(&shopCtrl);
    shop->Open();
    Settle();
    // Without an open shop, the ignored click below would prove nothing.
    ASSERT_TRUE(IsOpen("ShopUI"));
    PauseUI* view = OpenPause();
    ASSERT_NE(view, nullptr);
    notes_.clear();
    view->View()->m_child4->FireClick();
    Settle();
    EXPECT_TRUE(notes_.empty());
    EXPECT_TRUE(IsOpen("PauseUI"));

    shop->Close();
    Settle();
    ASSERT_FALSE(IsOpen("ShopUI"));
    // The same pause view is clicked again, now with the shop gone, so the check for an open shop
    // has to be made at each click and not once when the dialog opens.
    view->View()->m_child4->FireClick();
    Settle();
    EXPECT_EQ(notes_,
              (std::vector<std::string>{Ui(UICtrlMsg::OpenShopUI), Ui(UICtrlMsg::ClosePauseUI)}));
    EXPECT_FALSE(IsOpen("PauseUI"));
}

// One switch drives both effects and music. Off gives false for both, page 1 and a stored 0; on
// again gives true for both and a stored 1. Vibration has its own switch and key.
TEST_F(PauseDialogTest, TogglingSoundTwiceRestoresBothSwitchesAndStoresTheLastValue) {
    AudioMgr* audio = AudioMgr::Instance();
    // The managers are put into a known state before opening, because the first page checked
    // depends on it.
    audio->SetIsOpenEffect(true);
    audio->SetIsOpenBGM(true);
    VibrationSetting::SetEnabled(true);
    PauseUI* view = OpenPause();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Page(view->View()->m_child6), 0);
    view->View()->m_child6->FireClick();
    EXPECT_FALSE(audio->IsOpenEffect());
    EXPECT_FALSE(audio->IsOpenBGM());
    EXPECT_EQ(Page(view->View()->m_child6), 1);
    // The default of -1 separates a stored 0 from a key that was never written.
    EXPECT_EQ(PrefsUtil::ReadInt("SettingSoundKey", -1), 0);
    view->View()->m_child6->FireClick();
    EXPECT_TRUE(audio->IsOpenEffect());
    EXPECT_TRUE(audio->IsOpenBGM());
    EXPECT_EQ(PrefsUtil::ReadInt("SettingSoundKey", -1), 1);
    view->View()->m_child7->FireClick();
    EXPECT_FALSE(VibrationSetting::IsOpen());
    EXPECT_EQ(Page(view->View()->m_child7), 1);
    EXPECT_EQ(PrefsUtil::ReadInt("SettingVibrationKey", -1), 0);
    // Switching is not a reason to close: the dialog is still open after three clicks.
    EXPECT_TRUE(IsOpen("PauseUI"));
}

class SettingDialogTest : public BoardUiTest {
  protected:
    // Same order as the other dialogs: base set-up, registration, start. The audio manager is
    // fetched at the end, before a test sends the lobby message or opens the dialog.
    void SetUp() override {
        BoardUiTest::SetUp();
        setting_ = AddModel<SettingModel>("SettingModel");
        AddCtrl<SettingCtrl>("SettingCtrl");
        AddUICtrl<SettingUICtrl>("SettingUICtrl");
        StartModules();
        AudioMgr::Instance();
    }
    SettingUI* OpenSetting() {
        UiSend(UICtrlMsg::OpenSettingUI);
        Settle();
        return Open<SettingUI>("SettingUI");
    }
    std::shared_ptr<SettingModel> setting_;
};

// The stored keys at the lobby's start: 1 is on, anything else off, a missing key changes
// nothing.
TEST_F(SettingDialogTest, TheLobbyStartAppliesTheStoredKeys) {
    // An empty optional stands for a key that is not in the store, which differs from a stored 0:
    // the first leaves the manager as it was, the second turns it off.
    struct Case {
        std::optional<int32_t> sound, vibration;
        bool effect, bgm, vibrate;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, true, false, true},  // fresh install: the managers' own
        {0, 0, false, false, false},
        {1, 1, true, true, true},
        {7, 2, false, false, false},
    };
    for (const Case& c : cases) {
        // Effects on and music off is an uneven start chosen so that each outcome shows. A missing
        // key keeps true and false, a stored 1 turns music on as well, and a stored 0 turns
        // effects off.
        AudioMgr::Instance()->SetIsOpenEffect(true);
        AudioMgr::Instance()->SetIsOpenBGM(false);
        VibrationSetting::SetEnabled(true);
        // Keys written by the previous case would otherwise remain and hide the missing-key
        // behaviour.
        PrefsUtil::DeleteKey("SettingSoundKey");
        PrefsUtil::DeleteKey("SettingVibrationKey");
        if (c.sound) PrefsUtil::WriteInt("SettingSoundKey", *c.sound);
        if (c.vibration) PrefsUtil::WriteInt("SettingVibrationKey", *c.vibration);
        // The stored values are applied by this message. The 7 and 2 of the last case must switch
        // off, so the test is for exactly 1 and not for any non-zero value.
        CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchEnterLobby, std::any());
        EXPECT_EQ(AudioMgr::Instance()->IsOpenEffect(), c.effect);
        EXPECT_EQ(AudioMgr::Instance()->IsOpenBGM(), c.bgm);
        EXPECT_EQ(VibrationSetting::IsOpen(), c.vibrate);
    }
}

TEST_F(SettingDialogTest, ShowsTheVersionAndTheSwitchesAndClosesByItsButton) {
    channel_->verName = "3.4.5";
    // With effects off, the sound switch must open on page 1. The click then turns music on too,
    // as the switch sets both together.
    AudioMgr::Instance()->SetIsOpenEffect(false);
    VibrationSetting::SetEnabled(true);
    SettingUI* view = OpenSetting();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->View(), nullptr);
    EXPECT_EQ(view->LayerValue(), static_cast<int32_t>(UILayer::Top));
    EXPECT_FALSE(view->Config().IsClickMaskClose);
    // The version text comes from the channel, which is why verName is set before the dialog
    // opens.
    EXPECT_EQ(view->View()->m_child3->text, "3.4.5");
    EXPECT_EQ(Page(view->View()->m_child8), 1);
    EXPECT_EQ(Page(view->View()->m_child9), 0);
    view->View()->m_child8->FireClick();
    EXPECT_TRUE(AudioMgr::Instance()->IsOpenBGM());
    EXPECT_EQ(Page(view->View()->m_child8), 0);
    EXPECT_EQ(PrefsUtil::ReadInt("SettingSoundKey", -1), 1);
    view->View()->m_child2->FireClick();
    Settle();
    EXPECT_FALSE(IsOpen("SettingUI"));
    // The dialog must announce its close exactly once.
    EXPECT_EQ(CountNote(Ui(UICtrlMsg::CloseSettingUI)), 1u);
}

// The two links open only http and https addresses from the configuration; the dialog stays.
TEST_F(SettingDialogTest, PolicyLinksOpenOnlyWebAddresses) {
    AppCommonVOStatic* links = AppCommonVOStatic::Instance();
    links->ServiceAgreement = "https://example.invalid/terms";
    // The scheme decides, not the button: this link is refused at first, and the same button opens
    // its address once the link starts with http.
    links->PrivacyPolicyLink = "javascript:alert(1)";
    SettingUI* view = OpenSetting();
    ASSERT_NE(view, nullptr);
    view->View()->m_child4->FireClick();
    view->View()->m_child5->FireClick();
    // Changed while the dialog is open, so the address has to be read at each click and not kept
    // from the opening.
    links->PrivacyPolicyLink = "file:///etc/passwd";
    view->View()->m_child5->FireClick();
    links->PrivacyPolicyLink = "http://example.invalid/privacy";
    view->View()->m_child5->FireClick();
    // Four clicks give two opened addresses, in click order, and one logged error for each of the
    // two refused ones.
    EXPECT_EQ(eng().app().openedUrls, (std::vector<std::string>{"https://example.invalid/terms",
                                                                "http://example.invalid/privacy"}));
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 2u);
    Settle();
    EXPECT_TRUE(IsOpen("SettingUI"));
}

}  // namespace
}  // namespace pelorim::test
