// The shared e-mail step, its success screen and the order history on a logged-in player: two
// activity cards and two diamond redeem rows in the tables, the local game server's redeem book
// for gift-card and invitation redeems (beside its PayPal balance), and what the modules
// announce, recorded by id.
#pragma once

#include <algorithm>
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/cashout/exchange_record.h"
#include "game/cashout/makeup_procedure.h"
#include "server/payout_script.h"
#include "tests/game/cashout/cashout_fixture.h"

namespace pelorim::test {

// Extends the cash-out fixture with the e-mail step, its success screen and the order history. The
// constructor adds table rows, then SetUp runs the base set-up, installs the redeem scripts on the
// server, registers models before the UI controllers, subscribes to the announced ids, and calls
// Enter last. Tests act through the stored pointers and read the outcome from the redeem book, the
// record lists and sent_.
class PayoutTest : public CashOutTest {
  protected:
    PayoutTest() {
        // Filled in the constructor because gtest runs it before SetUp, so the rows are there when
        // CashOutTest::SetUp starts.
        extraTables_["ActivityCard"] = json::Json::array({
            {{"id", 1},
             {"isServer", true},
             {"CardType", 2},
             {"CardDenomination", 10},
             {"cardType_1", 1}},
            {{"id", 2},
             {"isServer", true},
             {"CardType", 2},
             {"CardDenomination", 50},
             {"cardType_1", 2}},
        });
        // Row ids and gift ids differ (row 1 is gift 77, row 2 is gift 78), so a mix-up of the two
        // shows in a test.
        extraTables_["DiamondRedeem"] =
            json::Json::array({{{"id", 1}, {"giftId", 77}}, {{"id", 2}, {"giftId", 78}}});
    }

    void SetUp() override {
        CashOutTest::SetUp();
        redeems_ = std::make_shared<server::PayoutBook>(book_);
        server::PayoutScript::Install(*server_, redeems_);
        emailModel_ = AddModel<MakeupProcedure_EmailModel>();
        AddModel<MakeupProcedure_SucceedModel>();
        records_ = AddModel<ExchangeRecordModel>();
        recordCtrl_ = AddCtrl<ExchangeRecordCtrl>();
        stepUI_ = AddUICtrl<MakeupProcedure_EmailUICtrl>();
        succeedUI_ = AddUICtrl<MakeupProcedure_SucceedUICtrl>();
        recordUI_ = AddUICtrl<ExchangeRecordUICtrl>();
        for (uint32_t id : {UICtrlMsg::NewMakeupInviteRefresh, UICtrlMsg::NewMakeupInviteEmailDone,
                            UICtrlMsg::ExchangeRecordRequest1, UICtrlMsg::ExchangeRecordRequest2,
                            UICtrlMsg::ExchangeRecordRequest3, UICtrlMsg::ExchangeRecordsChanged,
                            UICtrlMsg::OpenMakeupProcedure_SucceedUI})
            subs_ += UICtrlMsgDispatcher::Instance()->Subscribe(
                id, Listener<std::any>(this, [this, id](const std::any&) { sent_.push_back(id); }));
        // The listeners are in place by now, so a message dispatched during Enter is recorded too;
        // a test interested in later ones compares counts before and after.
        Enter();
    }

    size_t SentCount(uint32_t id) const {
        return static_cast<size_t>(std::count(sent_.begin(), sent_.end(), id));
    }
    // Returns the list that prefs_ itself holds, not a copy, so an edit made through it changes
    // the stored records without passing a setter.
    std::vector<ExchangeRecord>& Ordinary() { return prefs_->GetExchangeRecords(); }
    std::vector<ExchangeRecord>& Special() { return prefs_->GetSpecialRecords(); }
    int64_t Now() const { return TimeMgr::Instance()->GetServerUnixSeconds(); }

    std::shared_ptr<server::PayoutBook> redeems_;
    // These pointers stay null until SetUp has registered the modules, and the fixture does not
    // delete them.
    MakeupProcedure_EmailModel* emailModel_ = nullptr;
    ExchangeRecordModel* records_ = nullptr;
    ExchangeRecordCtrl* recordCtrl_ = nullptr;
    MakeupProcedure_EmailUICtrl* stepUI_ = nullptr;
    MakeupProcedure_SucceedUICtrl* succeedUI_ = nullptr;
    ExchangeRecordUICtrl* recordUI_ = nullptr;
    // Ids in dispatch order, repeats included; the messages' payloads are not kept.
    std::vector<uint32_t> sent_;
};

}  // namespace pelorim::test
