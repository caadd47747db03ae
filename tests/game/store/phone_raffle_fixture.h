// The cash-out session (cashout_fixture.h) with the local server's diamond balances, phone codes
// and raffle, a login reply that carries the raffle's price tiers and video wait and the
// account's diamonds, and the phone dialogs, the raffle modules and the account's channel
// listener registered as start-up registers them. The test logs in with Enter().
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/lobby/channel_msg_common_ctrl.h"
#include "game/store/phone_verify.h"
#include "game/store/raffle.h"
#include "server/credit_script.h"
#include "server/raffle_script.h"
#include "server/verify_code_script.h"
#include "tests/game/cashout/cashout_fixture.h"

namespace pelorim::test {

class PhoneRaffleTest : public CashOutTest {
  protected:
    // Two tiers: 100 diamonds for 1 ticket, 300 for 5; a video ticket every 30 minutes.
    static json::Json RaffleConf() {
        return {{"shop", {{{"price", 100}, {"tickets", 1}}, {{"price", 300}, {"tickets", 5}}}},
                {"ad_wait_time", 30}};
    }

    void SetUp() override {
        CashOutTest::SetUp();
        credits_ = std::make_shared<server::CreditLedger>(book_);
        credits_->SetStartBalance(1000);
        phones_ = std::make_shared<server::PhoneBook>(book_);
        auto clock = [this] { return kServerNow + (eng().UtcNowMs() - wallStartMs_) / 1000; };
        raffle_ = std::make_shared<server::RaffleBook>(credits_, clock);
        raffle_->SetShop({{100, 1}, {300, 5}}, 30, 3);
        server::CreditScript::Install(*server_, credits_);
        server::VerifyCodeScript::Install(*server_, phones_);
        server::RaffleScript::Install(*server_, raffle_);
        server_->On(
            "C2S_reg_login",
            server::CreditScript::WithCredit(
                credits_, server::SpecCoinScript::WithBalance(
                              spec_, server::PurchaseScript::WithItems(
                                         ledger_, server::LoginScript::Accept(
                                                      book_, {{"conf", RaffleConf()}}, clock)))));
        AddCtrl<ChannelMsg_CommonCtrl>();
        phoneUI_ = AddUICtrl<GetVerifyCodeUICtrl>();
        countryUI_ = AddUICtrl<CountryListDialogUICtrl>();
        codeUI_ = AddUICtrl<VerifyCodeUICtrl>();
        raffleModel_ = AddModel<RaffleModel>();
        raffleCtrl_ = AddCtrl<RaffleCtrl>();
        UICtrlMsgDispatcher* ui = UICtrlMsgDispatcher::Instance();
        for (uint32_t id : {UICtrlMsg::RaffleResult, UICtrlMsg::OpenRewardTransitionUI})
            subs_ += ui->Subscribe(id, Listener<std::any>(this, [this, id](const std::any& arg) {
                                       uiSent_.emplace_back(id, arg);
                                   }));
        for (uint32_t id : {CtrlMsg::RaffleExtraInfoReceived, CtrlMsg::RaffleHistoryReceived,
                            CtrlMsg::RaffleSequenceBegin, CtrlMsg::RaffleSequenceDone})
            subs_ += CtrlMsgDispatcher::Instance()->Subscribe(
                id,
                Listener<std::any>(this, [this, id](const std::any&) { ctrlSeen_.push_back(id); }));
    }

    // Logs in and takes the account's diamonds from the login reply, as the start-up stage does.
    void Enter() {
        CashOutTest::Enter();
        prefs_->LoadFromLogin();
    }
    std::string Uid() const { return book_->UidOf(1); }
    // UICtrlMsg payloads of one id, in order.
    std::vector<std::any> UISent(uint32_t id) const {
        std::vector<std::any> out;
        for (const auto& [sent, arg] : uiSent_)
            if (sent == id) out.push_back(arg);
        return out;
    }
    size_t CtrlSeen(uint32_t id) const {
        return static_cast<size_t>(std::count(ctrlSeen_.begin(), ctrlSeen_.end(), id));
    }
    void Ctrl(uint32_t id, std::any arg = {}) {
        CtrlMsgDispatcher::Instance()->Dispatch(id, std::move(arg));
    }

    std::shared_ptr<server::CreditLedger> credits_;
    std::shared_ptr<server::PhoneBook> phones_;
    std::shared_ptr<server::RaffleBook> raffle_;
    GetVerifyCodeUICtrl* phoneUI_ = nullptr;
    CountryListDialogUICtrl* countryUI_ = nullptr;
    VerifyCodeUICtrl* codeUI_ = nullptr;
    RaffleModel* raffleModel_ = nullptr;
    RaffleCtrl* raffleCtrl_ = nullptr;
    std::vector<std::pair<uint32_t, std::any>> uiSent_;
    std::vector<uint32_t> ctrlSeen_;
};

}  // namespace pelorim::test
