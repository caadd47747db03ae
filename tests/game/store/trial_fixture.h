// The cash-out session of cashout_fixture.h with the local game server's PayPal trial and
// invitation records, the trial's and the invite screen's modules registered as start-up
// registers them (their switches on unless a test asks for the shipped ones), and a channel that
// also records shares and video requests.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/app_facade.h"
#include "game/shell/feature_switches.h"
#include "game/store/invite_code_ui.h"
#include "game/store/paypal_trial_model.h"
#include "game/store/paypal_trial_ui.h"
#include "server/paypal_trial_script.h"
#include "tests/game/cashout/cashout_fixture.h"
#include "tests/support/log_capture.h"

namespace pelorim::test {

class TrialChannel final : public RecordingChannel {
  public:
    void share(const std::string& json) override { calls.push_back("share(" + json + ")"); }
    void showVideoAd(const std::string& placement, int32_t) override {
        calls.push_back("showVideoAd(" + placement + ")");
    }
    bool isPreLoadVideoAdSuccess(const std::string&) override { return true; }
};

// Ten hours of online time and three friends for a $5 first cash-out; a video takes off half an
// hour, at most five a day, two minutes apart, and none with six hours or less left.
inline json::Json TrialTerms() {
    return {
        {"ads_cooldown_time", 120},   {"ads_daily_limit", 5},  {"ads_cooling_time_threshold", 6.0},
        {"ads_reduce_time", 0.5},     {"first_redeem_usd", 5}, {"require_friends_count", 3},
        {"require_online_time", 10.0}};
}

class TrialTest : public CashOutTest {
  protected:
    static constexpr int32_t kHour = 3600;

    void SetUp() override {
        CashOutTest::SetUp();
        FeatureSwitches().PayPalTrialOn = switchesOn_;
        FeatureSwitches().InviteOn = switchesOn_;
        auto clock = [this] { return kServerNow + (eng().UtcNowMs() - wallStartMs_) / 1000; };
        trial_ = std::make_shared<server::PayPalTrialBook>(book_, clock);
        trial_->SetTerms(terms_);
        server_->On(
            "C2S_reg_login",
            server::PayPalTrialScript::WithTerms(
                trial_,
                server::SpecCoinScript::WithBalance(
                    spec_, server::PurchaseScript::WithItems(
                               ledger_, server::LoginScript::Accept(book_, loginExtra_, clock)))));
        server::PayPalTrialScript::Install(*server_, trial_);
        trialChannel_ = std::make_shared<TrialChannel>();
        channel_ = trialChannel_;
        Channel::Set(trialChannel_);
        trialModel_ = AddModel<PayPalTrialModel>();
        AddModel<PayPalTrialFriendsModel>();
        trialUI_ = AddUICtrl<PayPalTrialUICtrl>();
        friendsUI_ = AddUICtrl<PayPalTrialFriendsUICtrl>();
        inviteUI_ = AddUICtrl<InviteUICtrl>();
        referralUI_ = AddUICtrl<ReferralCodeUICtrl>();
        for (uint32_t id : {CtrlMsg::ReferralCodeDone, CtrlMsg::RedeemViewRefresh})
            subs_ += CtrlMsgDispatcher::Instance()->Subscribe(
                id, Listener<std::any>(this, [this, id](const std::any&) { ++ctrlSeen_[id]; }));
        for (uint32_t id : {UICtrlMsg::OpenRedeemUI, UICtrlMsg::OpenGameLoadingUI})
            subs_ += UICtrlMsgDispatcher::Instance()->Subscribe(
                id, Listener<std::any>(
                        this, [this, id](const std::any& arg) { uiSeen_.emplace_back(id, arg); }));
    }

    // The account logs in, the gifts switch is set and the lobby shows (GameStart).
    void EnterTrial(bool gifts = true) {
        Enter(gifts);
        // The account state asked at game start arrives before the test goes on.
        if (switchesOn_) {
            ASSERT_TRUE(Settle([this] { return trialModel_->HasAccountState(); }));
        }
        PumpFrames(2);
    }
    std::string Uid() const { return book_->UidOf(1); }
    // The account state as the server sends it, taken in this frame.
    void TakeState(int32_t validSeconds, int64_t lastAdTime = 0, int32_t todayCount = 0) {
        proto::S2C_info_data data;
        data.paypal_trial.emplace();
        data.paypal_trial->valid_online_time = validSeconds;
        data.paypal_trial->last_ad_time = lastAdTime;
        data.paypal_trial->today_watchad_cnt = todayCount;
        trialUI_->OnInfo(data);
    }
    int64_t Now() const { return TimeMgr::Instance()->GetServerUnixSeconds(); }
    PayPalTrialUI* TrialView() const { return trialUI_->ViewNow().get(); }
    trial_ui::com_paypalTrial* TrialCom() const {
        return TrialView() ? TrialView()->View() : nullptr;
    }
    // Opens the trial screen in this frame.
    void OpenTrialNow() { UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenPayPalTrialUI); }
    bool Sent(const std::string& call) const { return channel_->Called(call); }
    size_t UiSeen(uint32_t id) const {
        size_t n = 0;
        for (const auto& [seen, arg] : uiSeen_) n += seen == id;
        return n;
    }

    // Set before SetUp: the shipped switches (off) instead of on, other trial terms, other
    // login fields.
    bool switchesOn_ = true;
    json::Json terms_ = TrialTerms();
    json::Json loginExtra_ = json::Json::object();

    std::shared_ptr<server::PayPalTrialBook> trial_;
    std::shared_ptr<TrialChannel> trialChannel_;
    PayPalTrialModel* trialModel_ = nullptr;
    PayPalTrialUICtrl* trialUI_ = nullptr;
    PayPalTrialFriendsUICtrl* friendsUI_ = nullptr;
    InviteUICtrl* inviteUI_ = nullptr;
    ReferralCodeUICtrl* referralUI_ = nullptr;
    std::map<uint32_t, int> ctrlSeen_;
    std::vector<std::pair<uint32_t, std::any>> uiSeen_;
};

}  // namespace pelorim::test
