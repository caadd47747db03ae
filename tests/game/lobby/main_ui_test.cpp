// The lobby opened from its package by its view controller, driven by clicks on its bound buttons.
#include "game/lobby/main_ui.h"

#include <gtest/gtest.h>

#include "apps/board_driver/scripted_sources.h"
#include "engine/application.h"
#include "framework/core/prefs_util.h"
#include "game/board/prop_model.h"
#include "game/board_world/gp_world.h"
#include "game/data/vo_tables.gen.h"
#include "tests/game/board/board_test_util.h"
#include "tests/game/lobby/lobby_fixture.h"
#include "tests/support/no_view_ctrl.h"

namespace pelorim::test {
namespace {

// A stand-in for the shop view, to see the lobby refuse a second shop.
class ShopStandIn final : public BaseUI {
  public:
    // This name is the one the UI manager is later asked for, so the lobby finds an open shop
    // without the real view.
    ShopStandIn() : BaseUI("ShopUI") {}

  protected:
    void OnConfig(UIConfig& config) override {
        // Borrows a component from the lobby's own package, which the fixture has already set up;
        // what it shows does not matter.
        config.PackageName = "G001_main";
        config.AssetName = "com_top";
        config.Layer = UILayer::Normal;
    }
};

// Adds the lobby's view controller and records the messages its opening, closing and buttons send.
// The lobby itself stays closed until a test calls OpenLobby, which leaves room to set switches
// and scores beforehand.
class MainUITest : public LobbyTest {
  protected:
    void SetUp() override {
        LobbyTest::SetUp();
        ctrl_ = Start<MainUICtrl>();
        RecordUI({UICtrlMsg::SetMoneyLayout, UICtrlMsg::OpenShopUI, UICtrlMsg::OpenSettingUI,
                  UICtrlMsg::OpenVIPUI, UICtrlMsg::OpenExchangeMain_largeUI,
                  UICtrlMsg::DayExchangeAction, UICtrlMsg::OpenIAPExchangeMainUI,
                  UICtrlMsg::OpenExchangeRecordUI});
        RecordGame({GameMsg::EnterGame, GameMsg::NewGame});
    }
    G001_main::com_main* OpenLobby() {
        GameMsgDispatcher::Instance()->Dispatch(GameMsg::EnterLobby, std::any());
        Frames(3);
        // An ASSERT cannot be used in a function that returns a value, so a missing view is noted
        // here and null is returned. Callers that use the result therefore assert on it before
        // touching the view.
        EXPECT_NE(ctrl_->View(), nullptr);
        return ctrl_->View() ? ctrl_->View()->View() : nullptr;
    }
    MainUICtrl* ctrl_ = nullptr;
};

TEST_F(MainUITest, OpensOnEnterLobbyOnTheNormalLayerAndShowsTheBestScore) {
    // Set before the lobby opens, so the score is there when the view fills its text.
    prefs_->SetHighScore(4321);
    G001_main::com_main* view = OpenLobby();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(UIMgr::Instance()->IsExistUI("MainUI"));
    EXPECT_EQ(ctrl_->View()->LayerValue(), static_cast<int32_t>(UILayer::Normal));
    EXPECT_EQ(view->m_child4->text, "4321");
    auto first = ctrl_->View();
    GameMsgDispatcher::Instance()->Dispatch(GameMsg::EnterLobby, std::any());
    // The same pointer means that the open view was kept, neither replaced nor opened again.
    EXPECT_EQ(ctrl_->View(), first) << "a second open while open is ignored";
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 0u);
}

TEST_F(MainUITest, EachOpenAndCloseSendsOneMoneyBarLayout) {
    OpenLobby();
    // Holding a shared pointer keeps the view object alive after the controller lets go of it, so
    // its timer can still be examined once it has closed.
    std::shared_ptr<MainUI> first = ctrl_->View();
    ASSERT_NE(first->SpotTimer(), nullptr);
    GameMsgDispatcher::Instance()->Dispatch(GameMsg::EnterGame, std::any());
    Frames(3);
    EXPECT_EQ(ctrl_->View(), nullptr);
    EXPECT_EQ(first->SpotTimer(), nullptr) << "the closed lobby's timer is gone";
    EXPECT_FALSE(UIMgr::Instance()->IsExistUI("MainUI"));
    OpenLobby();
    // The first close came from entering the game and this one comes from the close message; both
    // have to send a layout with isOpen false.
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::CloseMainUI, std::any());
    Frames(3);
    std::vector<bool> opens;
    for (const auto& layout : Layouts()) {
        EXPECT_EQ(layout.style, MoneyLayoutStyle::MainUI);
        opens.push_back(layout.isOpen);
    }
    // Two rounds of open and close give exactly four layouts, so neither step may send a second
    // one.
    EXPECT_EQ(opens, (std::vector<bool>{true, false, true, false}));
}

TEST_F(MainUITest, GiftsSwitchOffHidesTheCashOutEntriesAndTheirClicksDoNothing) {
    SetGifts(false);
    G001_main::com_main* view = OpenLobby();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_controller0->selectedIndex(), 0);
    EXPECT_FALSE(view->m_child15->visible());
    EXPECT_FALSE(view->m_child11->visible());
    EXPECT_FALSE(view->m_child12->visible());
    // Drops the layout sent by the opening, leaving only what the clicks cause.
    ui_.clear();
    Click(view->m_child10);
    Click(view->m_child11);
    Click(view->m_child15);
    // Being hidden does not by itself stop a tap from this helper: with the switch on, the hidden
    // m_child11 still answers one. The empty list therefore shows that the click handling checks
    // the switch too.
    EXPECT_TRUE(UIIds().empty());
}

TEST_F(MainUITest, GiftsSwitchOnShowsTheOrderHistoryAndFollowsItsChanges) {
    SetGifts(true);
    G001_main::com_main* view = OpenLobby();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_controller0->selectedIndex(), 1);
    EXPECT_TRUE(view->m_child15->visible());
    EXPECT_FALSE(view->m_child11->visible()) << "the fast card stays hidden";
    EXPECT_FALSE(view->m_child12->visible());

    SetGifts(false);
    // SetGifts alone leaves the open view as it was; this message makes it read the switch again.
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::GiftsSwitchChanged, std::any());
    EXPECT_EQ(view->m_controller0->selectedIndex(), 0);
    EXPECT_FALSE(view->m_child15->visible());
}

TEST_F(MainUITest, CashOutButtonsWithTheGiftsSwitchOn) {
    SetGifts(true);
    G001_main::com_main* view = OpenLobby();
    ASSERT_NE(view, nullptr);
    ui_.clear();
    Click(view->m_child10);  // the three-day track still runs
    // Changes what the same button does: the click before this line sends DayExchangeAction, the
    // one after it OpenExchangeMain_largeUI.
    Queries().isDayTrackClosed = [] { return true; };
    Click(view->m_child10);
    // This button is hidden even with the switch on, but a tap on it still sends its message.
    Click(view->m_child11);
    Click(view->m_child15);
    EXPECT_EQ(UIIds(), (std::vector<uint32_t>{
                           UICtrlMsg::DayExchangeAction, UICtrlMsg::OpenExchangeMain_largeUI,
                           UICtrlMsg::OpenIAPExchangeMainUI, UICtrlMsg::OpenExchangeRecordUI}));
}

TEST_F(MainUITest, ShopSettingsAndVipButtons) {
    G001_main::com_main* view = OpenLobby();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->m_child9->visible()) << "no purchase offer allowed";
    ui_.clear();
    Click(view->m_child9);
    Click(view->m_child7);
    Click(view->m_child8);
    // Three clicks but two messages: the first went to m_child9, which does nothing while no offer
    // is allowed.
    EXPECT_EQ(UIIds(), (std::vector<uint32_t>{UICtrlMsg::OpenShopUI, UICtrlMsg::OpenSettingUI}));

    // With a shop open the shop button sends nothing.
    NoViewCtrl shopCtrl;
    // shopCtrl is declared before the shop that is given its address, so it is destroyed after it.
    auto shop = BaseUI::Make<ShopStandIn>(&shopCtrl);
    shop->Open();
    Frames(2);
    ASSERT_TRUE(UIMgr::Instance()->IsExistUI("ShopUI"));
    ui_.clear();
    Click(view->m_child7);
    EXPECT_TRUE(UIIds().empty());
    shop->Close();
    Frames(2);

    // The VIP button follows the purchase offer on the login-days and balance messages.
    bool allowed = true;
    // The variable is captured by reference, so changing it alters the answer without installing
    // the query again.
    Queries().isPurchaseOfferAllowed = [&allowed] { return allowed; };
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::ServerSwitchesChanged, std::any());
    EXPECT_TRUE(view->m_child9->visible());
    Click(view->m_child9);
    EXPECT_EQ(UIIds(), (std::vector<uint32_t>{UICtrlMsg::OpenVIPUI}));
    allowed = false;
    // The button is shown after one message and hidden after another, from another dispatcher, so
    // both subscriptions are exercised.
    ModelMsgDispatcher::Instance()->Dispatch(ModelMsg::SpecCoinChanged, std::any());
    EXPECT_FALSE(view->m_child9->visible());
}

TEST_F(MainUITest, RedSpotsFollowTheirMessagesAndTheOrderSpotTheOneSecondTimer) {
    SetGifts(true);
    G001_main::com_main* view = OpenLobby();
    ASSERT_NE(view, nullptr);
    bool large = false, fast = false, orders = false;
    // The three queries read the local flags by reference. A changed flag shows up only when a
    // message or the timer makes the view ask again.
    Queries().hasLargeRedSpot = [&] { return large; };
    Queries().hasIAPExchangeRedSpot = [&] { return fast; };
    Queries().hasOrderRecordSpot = [&] { return orders; };
    auto* red = view->m_child10->GetController("cont_red");
    auto* purchase = view->m_child11->GetController("cont_purchase");
    auto* orderSpot = view->m_child15->GetController("cont_orderRecord");
    auto* orderPlay = view->m_child15->GetTransition("tra_orderRecord");
    // The lookups go by name and are checked together here, before the steps below use the
    // results.
    ASSERT_TRUE(red && purchase && orderSpot && orderPlay);

    large = true;
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::LargeRedSpotChanged, std::any());
    EXPECT_EQ(red->selectedIndex(), 1);
    large = false;
    fast = true;
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::IAPExchangeRedSpotChanged, std::any());
    EXPECT_EQ(purchase->selectedIndex(), 1);
    // large is false by now, so a state worked out from it alone would be 0; fast is what keeps
    // the index at 1.
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::LargeRedSpotChanged, std::any());
    EXPECT_EQ(red->selectedIndex(), 1) << "the PayPal spot also shows the fast card's news";

    orders = true;  // no message: the 1 s timer picks it up
    // 30 frames of 0.02 s are 0.6 s. Even with the three short frames of the opening, the
    // one-second timer has not fired yet.
    Frames(30, 0.02f);
    EXPECT_EQ(orderSpot->selectedIndex(), 0);
    // Another 0.6 s brings the total to about 1.25 s, past the first tick.
    Frames(30, 0.02f);
    EXPECT_EQ(orderSpot->selectedIndex(), 1);
    EXPECT_TRUE(orderPlay->playing());
    orders = false;
    // The message clears the spot at once, with no wait for the next tick, and stops its animation
    // as well.
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::ExchangeRecordsChanged, std::any());
    EXPECT_EQ(orderSpot->selectedIndex(), 0);
    EXPECT_FALSE(orderPlay->playing());

    // Closed, the lobby's timer is gone and spot messages reach nothing.
    GameMsgDispatcher::Instance()->Dispatch(GameMsg::EnterGame, std::any());
    Frames(3);
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::LargeRedSpotChanged, std::any());
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 0u);
}

TEST_F(MainUITest, MainCtrlLogsThePayPalHomepageOnlyWithTheGiftsSwitchOn) {
    // Started in addition to the lobby's view controller; no lobby is opened in this test.
    Start<MainCtrl>();
    int logged = 0;
    Queries().logPayPalHomepage = [&logged] { ++logged; };
    SetGifts(false);
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchEnterLobby, std::any());
    SetGifts(true);
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchEnterLobby, std::any());
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::GiftsSwitchChanged, std::any());
    // The launch with the switch off adds nothing. The launch with it on and the switch message,
    // also with it on, add one each.
    EXPECT_EQ(logged, 2);
}

// The player handed to the board world: the gifts switch reads off, and the callback for a watched
// video is dropped without being run.
class Player final : public BoardPlayer {
  public:
    bool IsGiftsSwitchOn() const override { return false; }
    void WatchVideoSucceed(std::function<void()>) override {}
};

// Adds a board world beside the lobby, to see what the play button does with and without a stored
// game. The world is made only by StoreGameAndOpenLobby, so a test that skips that call has none.
class LobbyPlayTest : public MainUITest {
  protected:
    void SetUp() override {
        MainUITest::SetUp();
        engine::Screen::SetResolution(720, 1280);
        auto model = std::make_shared<PropModel>();
        ModuleMgr::Instance()->AddModel(PropModel::Name, model);
        model->Construct();
        model->Init();
    }
    void TearDown() override {
        // A test may have made no world, or have disposed of it itself, so the pointer is checked.
        // DisposeBefore runs before the manager is destroyed, and both happen while the base
        // fixture is still up.
        if (mgr_) mgr_->DisposeBefore();
        mgr_.reset();
        MainUITest::TearDown();
    }
    // The world with a stored game of that version, then the lobby as start-up leaves it.
    void StoreGameAndOpenLobby(const std::string& version) {
        GpWorldServices s;
        s.config = BoardConfig::FromDocument(TestTables());
        // The services hold plain pointers to members of the fixture, which therefore have to
        // outlive the manager.
        s.draws = &draws_;
        s.player = &player_;
        {
            ChessData saved = MakeGame(s.config, {"1......", ".2....."}, {"3", "", ""});
            // Only the version differs between the rounds; board and props are the same, so it
            // alone decides whether the game is resumed.
            saved.dataVer = version;
            PrefsUtil::WriteObject(GpPlaySys::PrefsKey, saved);
        }
        mgr_ = std::make_unique<GpMgr>(s);
        mgr_->Init();
        // The stored game was written above, so it is already in the preferences when the world is
        // created.
        mgr_->OnCreateWorld();
        ASSERT_NE(mgr_->world, nullptr);
        // In a second round the lobby was closed by entering the game, so it is opened again here;
        // one that is still open is kept.
        if (!ctrl_->View()) OpenLobby();
        // Drops the messages of an earlier round, so the comparison sees only the next click.
        game_.clear();
    }
    board_driver::DriverDraws draws_;
    Player player_;
    // Declared last and so destroyed first, before the draws and the player it points to.
    std::unique_ptr<GpMgr> mgr_;
};

TEST_F(LobbyPlayTest, PlayWithoutAWorldOrSavedGameStartsANewGame) {
    G001_main::com_main* view = OpenLobby();
    ASSERT_NE(view, nullptr);
    Click(view->m_child6);
    // EnterGame comes before NewGame. No manager was made in this test, so there is no world to
    // resume from.
    EXPECT_EQ(game_, (std::vector<uint32_t>{GameMsg::EnterGame, GameMsg::NewGame}));
    Frames(3);
    EXPECT_EQ(ctrl_->View(), nullptr) << "entering the game closes the lobby";
}

TEST_F(LobbyPlayTest, PlayResumesOnlyASavedGameOfTheCurrentDataVersion) {
    const std::string current = CommonVOStatic::Instance()->playDataVer;
    // The version that does not match runs first, then the current one, each with its own stored
    // game and manager.
    for (const std::string& version : {std::string("19990101"), current}) {
        SCOPED_TRACE(version);
        StoreGameAndOpenLobby(version);
        ASSERT_NE(ctrl_->View(), nullptr);
        Click(ctrl_->View()->View()->m_child6);
        if (version == current) {
            // No NewGame follows, which would start a fresh board; the checks below find the
            // stored game in the world.
            EXPECT_EQ(game_, (std::vector<uint32_t>{GameMsg::EnterGame}));
            ASSERT_TRUE(mgr_->world->playSys.Data());
            EXPECT_EQ(mgr_->world->playSys.Data()->dataVer, current);
        } else {
            EXPECT_EQ(game_, (std::vector<uint32_t>{GameMsg::EnterGame, GameMsg::NewGame}));
        }
        // Lets the lobby finish closing, so the next round opens a new one.
        Frames(3);
        // The manager is taken down here because the next round stores another game and builds its
        // own.
        mgr_->DisposeBefore();
        mgr_.reset();
    }
}

}  // namespace
}  // namespace pelorim::test
