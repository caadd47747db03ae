// The redeem store against the local game server's scripts on the in-memory network: the cash-out
// session of tests/game/cashout (a logged-in player, the shipped tables, the account-info merge,
// the UI manager on the real package descriptors) with the Android channel on the simulated
// native side (its Facebook and Google sign-in), the server's redeem store and gift lists, and
// the store's modules registered as start-up registers them. The store's build switches are
// turned on for the engine before the modules initialise, unless a test asks for the shipped
// ones.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/lobby/channel_msg_common_ctrl.h"
#include "game/shell/feature_switches.h"
#include "game/store/gp_card_models.h"
#include "game/store/redeem_ctrl.h"
#include "game/store/redeem_login_ui.h"
#include "server/counter_script.h"
#include "server/redeem_script.h"
#include "tests/game/cashout/cashout_fixture.h"

namespace pelorim::test {

class RedeemStoreTest : public CashOutTest {
  protected:
    RedeemStoreTest() {
        androidStore_ = true;
        extraTables_["Redeem"] = json::Json::array({{{"id", 1}, {"amount", 5}, {"unit", "$"}},
                                                    {{"id", 2}, {"amount", 10}, {"unit", "$"}}});
    }

    void SetUp() override {
        CashOutTest::SetUp();
        auto clock = [this] { return kServerNow + (eng().UtcNowMs() - wallStartMs_) / 1000; };
        store_ = std::make_shared<server::RedeemBook>(book_, clock);
        server::RedeemScript::Install(*server_, store_);
        counters_ = std::make_shared<server::CounterBook>(book_, clock);
        server::CounterScript::Install(*server_, counters_);
        server_->On("C2S_redeem", server::Script::Reply(json::Json::object()));
        // The login answers with the configuration of conf_ as it is when the player logs in.
        server_->On("C2S_reg_login", [this, clock](const server::ReceivedMessage& m) {
            auto login = server::RedeemScript::WithExchangeRate(
                store_, server::RedeemScript::WithBalances(
                            store_, server::SpecCoinScript::WithBalance(
                                        spec_, server::LoginScript::Accept(book_, {{"conf", conf_}},
                                                                           clock))));
            return login(m);
        });
        if (switchesOn_) {
            FeatureSwitches().RedeemOn = true;
            FeatureSwitches().GPCardOn = true;
        }
        gpCard_ = AddModel<GPCardExchangeModel>();
        giftCards_ = AddModel<GiftCardModel>();
        payPalCards_ = AddModel<PayPalCardModel>();
        payPalCards_->ReadData();
        redeem_ = AddCtrl<RedeemCtrl>();
        login_ = AddUICtrl<RedeemLoginUICtrl>();
        AddCtrl<ChannelMsg_CommonCtrl>();
        CtrlMsgDispatcher* ctrl = CtrlMsgDispatcher::Instance();
        subs_ += ctrl->Subscribe(CtrlMsg::RedeemResult,
                                 Listener<std::any>(this, [this](const std::any& text) {
                                     results_.push_back(std::any_cast<std::string>(text));
                                 }));
        subs_ += ctrl->Subscribe(CtrlMsg::RedeemRecordsChanged,
                                 Listener<std::any>(this, [this](const std::any& list) {
                                     catalogues_.push_back(std::any_cast<GiftGroupList>(list));
                                 }));
    }

    std::string Uid() const { return book_->UidOf(1); }
    void Post(uint32_t id, std::any arg = {}) {
        CtrlMsgDispatcher::Instance()->Dispatch(id, std::move(arg));
    }
    // Steps frames until the server has received `count` messages of `type`.
    bool Received(const std::string& type, size_t count) {
        return Settle([&] { return ReceivedOf(type) >= count; });
    }
    std::shared_ptr<const RedeemVO> Row(int32_t id) const {
        return RedeemVOModel::Instance()->GetVO(id);
    }
    static GiftCardOffer Offer(int32_t id, int32_t credit) {
        GiftCardOffer offer;
        offer.id = id;
        offer.credit = credit;
        offer.provider = "Amazon";
        return offer;
    }

    bool switchesOn_ = true;
    json::Json conf_ = {{"redeem_cash", {{"country", "US"}, {"currency", "$"}, {"USD_rate", 1.0}}},
                        {"spec_coins", {{"PP", {{"each_coins", 1.0}}}}}};
    std::shared_ptr<server::RedeemBook> store_;
    std::shared_ptr<server::CounterBook> counters_;
    GPCardExchangeModel* gpCard_ = nullptr;
    GiftCardModel* giftCards_ = nullptr;
    PayPalCardModel* payPalCards_ = nullptr;
    RedeemCtrl* redeem_ = nullptr;
    RedeemLoginUICtrl* login_ = nullptr;
    std::vector<std::string> results_;
    std::vector<GiftGroupList> catalogues_;
};

}  // namespace pelorim::test
