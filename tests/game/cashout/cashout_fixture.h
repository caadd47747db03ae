// A logged-in player against the local game server's scripts on the in-memory network (login,
// purchases, the PayPal balance and its cash-out requests), with the configuration tables read
// from the shipped documents (tables replaced where a test asks), the account-info merge, the UI
// manager on the real package descriptors, the clocks of tests/support set to a Release build at
// a chosen moment, and the fast-card modules registered as start-up registers them.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/ui_stage.h"
#include "framework/app/app_facade.h"
#include "framework/components/engine_event_system.h"
#include "framework/core/frame_objects.h"
#include "framework/ui/ui_mgr.h"
#include "game/cashout/iap_exchange_ctrl.h"
#include "game/cashout/iap_exchange_screens.h"
#include "game/data/game_data_mgr.h"
#include "game/data/preferences_mgr.h"
#include "game/data/vo_tables.gen.h"
#include "game/lobby/info_ctrl.h"
#include "game/lobby/session_invite_helper.h"
#include "game/platform/game_loading_ui.h"
#include "game/ui/bindings/ui_bindings.h"
#include "game/ui/bindings/ui_package_setup.h"
#include "server/paypal_balance_script.h"
#include "tests/game/platform/iap_fixture.h"
#include "tests/support/test_clock.h"
#include "tests/support/ui_driver.h"

namespace pelorim::test {

// Three fast cards: a server card, a local card and an invited players' card.
inline json::Json FastCardRows() {
    // Row order matters as well as the ids, because the server is told each card's position. For a
    // server card the denomination is paid at the redeem and the rest of its value is taken by a
    // top-up: card 1 pays 5, then 495 of its 500, or 245 when its free value of 250 applies.
    return json::Json::array({
        {{"id", 1},
         {"isServer", true},
         {"OutputCardType", 4},
         {"iscode", false},
         {"CardType", 1},
         {"CardDenomination", 5},
         {"CardValue", 500},
         {"FreeCardValue", 250},
         {"Time", {60, 60}},
         {"IsReset", true}},
        {{"id", 2},
         {"isServer", false},
         {"OutputCardType", 1},
         {"iscode", false},
         {"CardType", 1},
         {"CardDenomination", 2.5},
         {"CardValue", 100},
         {"FreeCardValue", 50},
         {"Time", {60, 60}},
         {"IsReset", false}},
        {{"id", 3},
         {"isServer", true},
         {"OutputCardType", 2},
         {"iscode", true},
         {"CardType", 1},
         {"CardDenomination", 20},
         {"CardValue", 2000},
         {"FreeCardValue", 1000},
         {"Time", {60}},
         {"IsReset", false}},
    });
}

// Brings the server, the UI, the managers and the cash-out modules up in SetUp, but does not log
// in: a test calls Enter for that, or LogIn alone. The start-up steps are separate methods so that
// a derived test can run them again after a restart of the game.
class CashOutTest : public IAPSessionTest {
  protected:
    // The fast cards of FastCardRows; a test may replace more tables before SetUp.
    CashOutTest() { extraTables_["FastCard"] = FastCardRows(); }

    void SetUp() override {
        // Goes first because the lines below use server_, book_ and ledger_, which this class does
        // not create.
        IAPSessionTest::SetUp();
        spec_ = std::make_shared<server::SpecCoinLedger>(book_);
        server::SpecCoinScript::Install(*server_, spec_);
        // The server's clock runs with the engine's wall clock from kServerNow on.
        wallStartMs_ = eng().UtcNowMs();
        // The engine is asked at each call, so stepping frames moves the server's time too.
        // Milliseconds become seconds by division: 60000 ms after the start reads kServerNow + 60.
        auto clock = [this] { return kServerNow + (eng().UtcNowMs() - wallStartMs_) / 1000; };
        // One handler answers the login message, so the purchase and balance parts are wrapped
        // around the accepting one instead of being registered beside it. The heartbeat below
        // shares its clock, which keeps both replies on the same time.
        server_->On("C2S_reg_login",
                    server::SpecCoinScript::WithBalance(
                        spec_, server::PurchaseScript::WithItems(
                                   ledger_, server::LoginScript::Accept(book_, json::Json::object(),
                                                                        clock))));
        server_->On("C2S_heartbeat", server::LoginScript::Heartbeat(clock));
        // 1000 covers the full value of cards 1 and 2 but not the 2000 of card 3; a test that
        // redeems card 3 has to raise it.
        spec_->SetStartBalance(1000);
        TestClock::SetBuildType(3);
        StartUI();
        // Reads the client's parsed card table, so it must follow the base SetUp. The cash-out
        // modules come last because adding one runs its Construct and Init at once, with the UI
        // and managers already up.
        TellServerTheCards();
        StartManagers();
        StartCashOut();
    }

    // The fast cards as the server knows them, from the table the client read.
    void TellServerTheCards() {
        std::vector<server::SpecCoinLedger::FastCardTerms> terms;
        // The index is the row's position from 0, not its id: card 1 is 0, which is the number a
        // top-up names in FastCard_0_CardValue.
        int32_t index = 0;
        for (const auto& row : FastCardVOModel::Instance()->GetVOList())
            terms.push_back({index++, row->id, row->isServer, row->CardDenomination, row->CardValue,
                             row->FreeCardValue});
        spec_->SetFastCards(terms);
    }

    // Fills in a step of the base fixture, which is why InfoCtrl is not among the modules
    // StartCashOut adds.
    void InstallInfoMerge() override {
        auto info = std::make_shared<InfoCtrl>();
        ModuleMgr::Instance()->AddCtrl(InfoCtrl::Name, info);
        info->Construct();
        info->Init();
    }

    void StartUI() {
        auto* root = engine::GameObject::Create(FrameObjectsTable::FrameRootName);
        auto* singletons = engine::GameObject::Create(FrameObjectsTable::EngineSingletonName);
        singletons->transform()->SetParent(root->transform(), false);
        // The shared table is pointed at the new objects before the UI manager starts. After a
        // restart this runs again and replaces the pointers of the earlier run.
        FrameObjects().FrameRoot = root;
        FrameObjects().EngineSingleton = singletons;
        auto* es = engine::GameObject::Create(FrameObjectsTable::EngineEventSystemName);
        es->AddComponent<EngineEventSystem>();
        es->transform()->SetParent(root->transform(), false);
        // Descriptors, bindings and the common package name are set before the manager's Init and
        // StartUp, so they are in place for the first view it builds.
        UIPackageDescriptors::Install(eng().resources());
        UIPackageSetup::BindAll();
        UIMgr* ui = UIMgr::Instance();
        ui->RegisterCommonPackages({"A000_common"});
        ui->Init();
        ui->StartUp();
    }

    void StartManagers() {
        // Both managers finish Init before either gets StartUp, so a StartUp can count on the
        // other being initialised.
        GameDataMgr::Instance()->Init();
        PreferencesMgr::Instance()->Init();
        GameDataMgr::Instance()->StartUp();
        PreferencesMgr::Instance()->StartUp();
        prefs_ = PreferencesMgr::Instance();
        InviteHelper::Instance()->Init();
    }

    // Registers the model before Construct and Init, so a lookup by name during those calls finds
    // it. The returned pointer does not own the model; it relies on ModuleMgr keeping the shared
    // one.
    template <class T>
    T* AddModel() {
        auto model = std::make_shared<T>();
        model->SetModelName(T::Name);
        ModuleMgr::Instance()->AddModel(T::Name, model);
        model->Construct();
        model->Init();
        return model.get();
    }
    template <class T>
    T* AddCtrl() {
        auto ctrl = std::make_shared<T>();
        ctrl->SetModuleName(T::Name);
        ModuleMgr::Instance()->AddCtrl(T::Name, ctrl);
        ctrl->Construct();
        ctrl->Init();
        return ctrl.get();
    }
    // Same order as AddCtrl, but screen controllers go into ModuleMgr through a separate call, so
    // the two helpers are not interchangeable.
    template <class T>
    T* AddUICtrl() {
        auto ctrl = std::make_shared<T>();
        ctrl->SetModuleName(T::Name);
        ModuleMgr::Instance()->AddUICtrl(T::Name, ctrl);
        ctrl->Construct();
        ctrl->Init();
        return ctrl.get();
    }

    // Models are added before the controller and the controller before the screens, so each Init
    // finds the earlier layers registered. The overlay is wired by hand under a literal name. A
    // second call subscribes again, so subs_ has to be cleared before it.
    void StartCashOut() {
        auto overlay = std::make_shared<GameLoadingUICtrl>();
        ModuleMgr::Instance()->AddUICtrl("GameLoadingUICtrl", overlay);
        overlay->Construct();
        overlay->Init();
        model_ = AddModel<IAPExchangeModel>();
        cardRecords_ = AddModel<IAPExchangeCardRecordModel>();
        rewardRecords_ = AddModel<IAPExchangeRewardRecordModel>();
        ctrl_ = AddCtrl<IAPExchangeCtrl>();
        mainUI_ = AddUICtrl<IAPExchangeMainUICtrl>();
        cardUI_ = AddUICtrl<IAPExchangeCardUICtrl>();
        accountUI_ = AddUICtrl<IAPExchangeAccountUICtrl>();
        emailUI_ = AddUICtrl<IAPExchangeEmailUICtrl>();
        confirmUI_ = AddUICtrl<IAPExchangeConfirmUICtrl>();
        freeTipsUI_ = AddUICtrl<IAPExchangeFreeTipsUICtrl>();
        successTipsUI_ = AddUICtrl<IAPExchangeSuccessTipsUICtrl>();
        vipTipsUI_ = AddUICtrl<IAPExchangeVIPTipsUICtrl>();
        cardRecordUI_ = AddUICtrl<IAPExchangeCardRecordUICtrl>();
        rewardRecordUI_ = AddUICtrl<IAPExchangeRewardRecordUICtrl>();
        subs_ += UICtrlMsgDispatcher::Instance()->Subscribe(
            UICtrlMsg::OpenTipsUI, Listener<std::any>(this, [this](const std::any& arg) {
                // The pointer form of any_cast gives null for another type, so a tip whose
                // argument is not a string is skipped instead of throwing.
                if (auto* text = std::any_cast<std::string>(&arg)) toasts_.push_back(*text);
            }));
        subs_ += AppMsgDispatcher::Instance()->Subscribe(
            AppMsg::ShowGameLoadingUIFor,
            Listener<std::any>(this, [this](const std::any&) { ++overlayFor_; }));
    }

    // Logs in, turns the gifts switch on and enters the lobby (GameStart): the card entries
    // exist from then on.
    void Enter(bool gifts = true) {
        LogIn();
        // Set after the login and before the dispatch, so whatever handles entering the lobby
        // already sees the chosen switch.
        SetGifts(gifts);
        CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchEnterLobby);
    }
    void SetGifts(bool on) {
        auto& basic = Info().infoData.basic;
        // Creates the block only when it is absent, which keeps the other fields a login filled
        // in.
        if (!basic) basic.emplace();
        basic->gifts_switch = on;
    }
    float Balance() const { return PlayerFacade::Instance()->GetPayPalBalance(); }
    // Writes the server's ledger and the client's figure together; with one side alone, the client
    // could offer a card that the server refuses, or the reverse.
    void SetBalance(float dollars) {
        spec_->SetBalance(book_->UidOf(1), dollars);
        PlayerFacade::Instance()->SetPayPalBalance(dollars);
    }
    std::shared_ptr<const FastCardVO> Card(int32_t id) const {
        return FastCardVOModel::Instance()->GetVO(id);
    }
    // The reference leads into the stored dictionary, so a write changes the preferences in
    // memory. Saving is a separate call.
    IAPCardData& CardData(int32_t id) { return prefs_->GetIapCardDic()[id]; }
    int32_t StateOf(int32_t id) { return CardData(id).State; }
    static int32_t S(IAPCardState state) { return static_cast<int32_t>(state); }
    void Open(uint32_t id, std::any arg = {}) {
        UICtrlMsgDispatcher::Instance()->Dispatch(id, std::move(arg));
        PumpFrames(3);
    }
    // Steps whole seconds of game and wall time, frame by frame.
    void Seconds(int seconds) {
        // Ten steps of 0.1 make one second, so 16 seconds are 160 frames and timers fire along the
        // way. Tests of a time limit pass one second more than the limit to be clearly beyond it.
        for (int i = 0; i < seconds * 10; ++i) eng().Step(0.1f);
    }
    // A cash-out through the controller; the answer, once the callback ran.
    std::optional<bool> Exchange(int32_t id, const std::string& account = "player@example.com") {
        // Shared with the callback, because a reply arriving after Settle gave up would otherwise
        // write to a local that is gone. An empty result means no answer came, which differs from
        // false, a refusal.
        auto answer = std::make_shared<std::optional<bool>>();
        ctrl_->Exchange(Card(id), account, [answer](bool ok) { *answer = ok; });
        Settle([&] { return answer->has_value(); });
        return *answer;
    }

    std::shared_ptr<server::SpecCoinLedger> spec_;
    int64_t wallStartMs_ = 0;
    PreferencesMgr* prefs_ = nullptr;
    // These pointers do not own their modules and are null until StartCashOut sets them; a restart
    // assigns them anew.
    IAPExchangeModel* model_ = nullptr;
    IAPExchangeCardRecordModel* cardRecords_ = nullptr;
    IAPExchangeRewardRecordModel* rewardRecords_ = nullptr;
    IAPExchangeCtrl* ctrl_ = nullptr;
    IAPExchangeMainUICtrl* mainUI_ = nullptr;
    IAPExchangeCardUICtrl* cardUI_ = nullptr;
    IAPExchangeAccountUICtrl* accountUI_ = nullptr;
    IAPExchangeEmailUICtrl* emailUI_ = nullptr;
    IAPExchangeConfirmUICtrl* confirmUI_ = nullptr;
    IAPExchangeFreeTipsUICtrl* freeTipsUI_ = nullptr;
    IAPExchangeSuccessTipsUICtrl* successTipsUI_ = nullptr;
    IAPExchangeVIPTipsUICtrl* vipTipsUI_ = nullptr;
    IAPExchangeCardRecordUICtrl* cardRecordUI_ = nullptr;
    IAPExchangeRewardRecordUICtrl* rewardRecordUI_ = nullptr;
    // Tip texts in order of arrival. They build up over a test, so one that checks for a new tip
    // clears the list or looks at the last entry.
    std::vector<std::string> toasts_;
    int overlayFor_ = 0;
    // Holds the listeners that write to toasts_ and overlayFor_. A restart clears it first, so the
    // old run's listeners do not remain beside the new ones.
    SubscriptionList subs_;
};

}  // namespace pelorim::test
