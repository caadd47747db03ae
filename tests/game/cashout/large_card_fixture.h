// The cash-out session of cashout_fixture.h with large PayPal cards: a small ActivityCard table
// (plain server and local cards, an invited players' card, the VIP card, a card without states
// and a card of CardType 3), four card states, the VIP card's mission, and the large-card modules
// and the three-day track registered as start-up registers them. The track is over unless a test
// opens it again.
#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/cashout/card_helper.h"
#include "game/cashout/exchange_day_ctrl.h"
#include "game/cashout/exchange_large_ctrl.h"
#include "game/cashout/exchange_large_screens.h"
#include "game/cashout/large_card_rules.h"
#include "tests/game/cashout/cashout_fixture.h"

namespace pelorim::test {

// Sets up a cash-out session in which the large-card screens run against a table small enough to
// reason about. The constructor fills extraTables_, so the rows exist before SetUp calls the base
// SetUp; after that the modules are registered and a set of UI messages is recorded in seen_. A
// test normally calls EnterLarge first, since Record needs the records made when the lobby is
// shown. It then opens screens through the helpers and checks the result with Seen, LastArg and
// Record.
class LargeCardTest : public CashOutTest {
  protected:
    static constexpr int32_t kServerCard = 101;
    static constexpr int32_t kLocalCard = 102;
    static constexpr int32_t kInvitedCard = 103;
    static constexpr int32_t kVipCard = 104;
    static constexpr int32_t kNoStatesCard = 105;
    static constexpr int32_t kType3Card = 106;
    // The states' waits: Activation, Process, Verify, SendQueue (the queue time itself).
    static constexpr int32_t kActivationWait = 3600;
    static constexpr int32_t kProcessWait = 7200;
    static constexpr int32_t kVerifyWait = 10800;
    // The four waits all differ, so an expected time in a test shows which state's wait was
    // applied.
    static constexpr int32_t kQueueWait = 1209600;
    static constexpr int32_t kActivationVideos = 2;
    static constexpr int32_t kVerifyVideos = 5;
    static constexpr int32_t kQueueSpeed = 100;

    LargeCardTest() {
        using json::Json;
        // The type argument fills "CardType" while kind fills "cardType_1", two separate columns.
        // The VIP card, for instance, has CardType 2 like the plain cards and stands apart by
        // cardType_1 = 2 and its empty Status list.
        auto card = [](int32_t id, bool server, bool code, int32_t type, int32_t dollars,
                       Json status, int32_t kind) {
            return Json{{"id", id},
                        {"isServer", server},
                        {"OutputCardType", 1},
                        {"iscode", code},
                        {"CardType", type},
                        {"CardDenomination", dollars},
                        {"Status", std::move(status)},
                        {"MissionIDArray", Json::array({1})},
                        {"cardType_1", kind}};
        };
        // These ids must match the CardStatus rows below, in this order: a card with this list
        // goes from 11 (Activation) to 14 (SendQueue).
        const Json states = Json::array({11, 12, 13, 14});
        extraTables_["ActivityCard"] = Json::array({
            card(kServerCard, true, false, 2, 10, states, 0),
            card(kLocalCard, false, false, 2, 5, states, 0),
            card(kInvitedCard, true, true, 2, 50, states, 0),
            card(kVipCard, true, false, 2, 20, Json::array(), 2),
            card(kNoStatesCard, false, false, 2, 1, Json::array(), 0),
            card(kType3Card, true, false, 3, 30, Json::array(), 0),
        });
        // Time is written as a one-element array, so a wait of 3600 becomes [3600].
        auto status = [](int32_t id, int32_t wait, int32_t videos, int32_t speed) {
            return Json{{"id", id},
                        {"isok", ""},
                        {"isnok", ""},
                        {"neook", ""},
                        {"Videos", videos},
                        {"Time", Json::array({wait})},
                        {"ProcessSpeed", speed}};
        };
        extraTables_["CardStatus"] = Json::array({
            status(11, kActivationWait, kActivationVideos, 0),
            status(12, kProcessWait, 0, 0),
            status(13, kVerifyWait, kVerifyVideos, 0),
            status(14, kQueueWait, 0, kQueueSpeed),
        });
        // The shipped settings and the row a local card's spend names.
        Json common = ConfigDocuments::Sample(std::string("Client_") + ConfigDocuments::kVersion +
                                              ".json")["ExchangeCommon"];
        // The row is appended to a copy of the shipped table, so the shipped rows keep their
        // positions.
        common.push_back({{"id", 90},
                          {"staticKey", "PpDiamondProbability"},
                          {"staticValue", Json::array({0.98, 0.02})}});
        // Zero-based position of the row just added, so it has to be taken after the push: with 40
        // shipped rows the size becomes 41 and the index 40.
        spendRowIndex_ = static_cast<int32_t>(common.size()) - 1;
        extraTables_["ExchangeCommon"] = common;
        // Every card's MissionIDArray is [1], so this single row must keep id 1 to be found from
        // any of them.
        extraTables_["ActivityCardMission"] = Json::array({
            {{"id", 1},
             {"MissionType", 5},
             {"MissionDesc", ""},
             {"AchieveCondition", 7},
             {"Multi_MissionDesc", ""}},
        });
    }

    void SetUp() override {
        CashOutTest::SetUp();
        // The lambda reads vipDays_ on each call, so a test can change the field at any time and
        // the next query sees the new value.
        CardHelper::SetSubscribeDaysSource([this] { return vipDays_; });
        dayModel_ = AddModel<Exchange_dayModel>();
        largeModel_ = AddModel<Exchange_largeModel>();
        AddModel<ExchangeMain_largeModel>();
        AddModel<ExchangeEmail_largeModel>();
        AddModel<ExchangeTimeTips_largeModel>();
        AddModel<ExchangeSuccess_largeModel>();
        dayCtrl_ = AddCtrl<Exchange_dayCtrl>();
        largeCtrl_ = AddCtrl<Exchange_largeCtrl>();
        AddCtrl<ExchangeMain_largeCtrl>();
        AddCtrl<ExchangeEmail_largeCtrl>();
        AddCtrl<ExchangeTimeTips_largeCtrl>();
        AddCtrl<ExchangeSuccess_largeCtrl>();
        mainLarge_ = AddUICtrl<ExchangeMain_largeUICtrl>();
        emailLarge_ = AddUICtrl<ExchangeEmail_largeUICtrl>();
        timeTips_ = AddUICtrl<ExchangeTimeTips_largeUICtrl>();
        success_ = AddUICtrl<ExchangeSuccess_largeUICtrl>();
        // Each listener captures its own id because the handler receives just the argument.
        // Messages land in seen_ in the order they are delivered; an id missing from this list is
        // not recorded here, and Seen would then report 0 for it however often it was sent.
        for (uint32_t id :
             {UICtrlMsg::LargeRedSpotChanged, UICtrlMsg::LargeExchangeDone,
              UICtrlMsg::ExchangeCardChanged, UICtrlMsg::ExchangeRecordRequest2,
              UICtrlMsg::OpenIAPExchangeMainUI, UICtrlMsg::OpenExchangeTimeTips_largeUI,
              UICtrlMsg::OpenExchangeSuccess_largeUI, UICtrlMsg::OpenExchangeEmail_largeUI})
            subs_ += UICtrlMsgDispatcher::Instance()->Subscribe(
                id, Listener<std::any>(
                        this, [this, id](const std::any& arg) { seen_.emplace_back(id, arg); }));
    }
    void TearDown() override {
        // The source is held statically and its lambda captures this fixture, so it is cleared
        // before the fixture goes away; otherwise a later call would read a destroyed object.
        CardHelper::SetSubscribeDaysSource({});
        CashOutTest::TearDown();
    }

    // Logs in with the gifts switch on, shows the lobby (the records are made) and closes the
    // three-day track.
    void EnterLarge() {
        LogIn();
        SetGifts(true);
        ShowLobby();
        // Each call closes the track, so a test that needs it open has to reopen it after
        // EnterLarge, not before.
        prefs_->SetIsPathDay(true);
    }
    size_t Seen(uint32_t id) const {
        size_t n = 0;
        // The comparison adds 1 for a match and 0 otherwise. The count runs from SetUp onwards, so
        // a test interested in one action compares before and after or clears seen_.
        for (const auto& [at, arg] : seen_) n += at == id;
        return n;
    }
    // Searches from the newest entry back. T must be the exact type stored in the std::any:
    // nullptr means either that the message was not seen or that its latest argument has another
    // type. The pointer refers into seen_, so it may dangle as soon as another message is
    // recorded.
    template <class T>
    const T* LastArg(uint32_t id) const {
        for (auto it = seen_.rbegin(); it != seen_.rend(); ++it)
            if (it->first == id) return std::any_cast<T>(&it->second);
        return nullptr;
    }
    std::shared_ptr<const ActivityCardVO> Row(int32_t id) const {
        return ActivityCardVOModel::Instance()->GetVO(id);
    }
    // at() throws for an id without a record, so the records must have been made first, as
    // EnterLarge does.
    CardData_large_Ref& Record(int32_t id) { return prefs_->GetCardLargeDic().at(id); }
    static int64_t Now() { return TimeMgr::Instance()->GetServerUnixSeconds(); }
    void SetVideos(int32_t count) { prefs_->SetWatchAdCount(count); }
    // The returned pointer is borrowed from the controller's view, is null if the screen did not
    // open, and must not be used after CloseMain.
    ExchangeMain_largeUI* OpenMain() {
        Open(UICtrlMsg::OpenExchangeMain_largeUI);
        return mainLarge_->ViewNow().get();
    }
    void CloseMain() {
        if (mainLarge_->ViewNow()) mainLarge_->ViewNow()->RequestClose();
        // The close request is given a few frames to run its course before the test goes on.
        PumpFrames(3);
    }
    // The list cell that shows the plain card `id`, and its item.
    ExchangeCardItem_large* ItemOf(ExchangeMain_largeUI* main, int32_t id) {
        engine::ui::UiList* list = main->View()->m_child5;
        // Cells that are not plain card items, and items with no record yet, are skipped. The
        // result is nullptr when no present cell shows the card.
        for (int i = 0; i < list->numChildren(); ++i)
            if (ExchangeCardItem_large* item = main->CardItemOf(list->GetChildAt(i)))
                if (item->Record() && item->Record()->id == id) return item;
        return nullptr;
    }
    // The e-mail screen opened for a card, as its item or the VIP screen opens it.
    ExchangeEmail_largeUI* OpenEmail(int32_t id, std::function<void(bool)> done = nullptr) {
        // The argument is wrapped as ExchangeData_large with the card's row; leaving out done
        // passes an empty callback.
        Open(UICtrlMsg::OpenExchangeEmail_largeUI, std::any(ExchangeData_large{Row(id), done}));
        return emailLarge_->ViewNow().get();
    }
    // Does not wait for the server's reply; the caller has to let it arrive before checking the
    // outcome.
    void Submit(ExchangeEmail_largeUI* email, const std::string& first, const std::string& second) {
        UiDriver::Type(email->View()->m_child10, first);
        UiDriver::Type(email->View()->m_child11, second);
        UiDriver::Click(email->View()->m_child12);
    }

    int32_t vipDays_ = 0;
    int32_t spendRowIndex_ = 0;
    Exchange_dayModel* dayModel_ = nullptr;
    Exchange_dayCtrl* dayCtrl_ = nullptr;
    Exchange_largeModel* largeModel_ = nullptr;
    Exchange_largeCtrl* largeCtrl_ = nullptr;
    ExchangeMain_largeUICtrl* mainLarge_ = nullptr;
    ExchangeEmail_largeUICtrl* emailLarge_ = nullptr;
    ExchangeTimeTips_largeUICtrl* timeTips_ = nullptr;
    ExchangeSuccess_largeUICtrl* success_ = nullptr;
    // Oldest entry first, which is what lets LastArg search from the back.
    std::vector<std::pair<uint32_t, std::any>> seen_;
};

}  // namespace pelorim::test
