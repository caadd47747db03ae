// A logged-in session against the local game server's scripts (login, purchases and reports) on
// the in-memory network, with the IAP table read from the shipped configuration (rows replaced
// where a test asks), the channel's callback receiver on "[Channel]", the simulated store behind
// it, a recording report sink, and the purchase controller registered and started.
//
// The channel manager turns the store's callbacks into records. A stand-in takes the place of the
// account-info merge of a higher layer (the "IAP_items" of every login reply and "S2C_info", with
// its CtrlMsg 8); tests of the lobby layer install the real one.
#pragma once

#include <algorithm>
#include <any>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/native/java_runtime.h"
#include "engine/native/native_messenger.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "framework/core/app_const.h"
#include "framework/core/dispatchers.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/session.h"
#include "framework/core/subscription.h"
#include "framework/net/channel.h"
#include "framework/net/channel_callback_api.h"
#include "framework/net/channel_mgr.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/info_model.h"
#include "framework/net/json_encrypt_util.h"
#include "framework/net/login_ctrl.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/protocol/purchase_records.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/ui/module_mgr.h"
#include "game/data/config_mgr.h"
#include "game/data/config_tables.gen.h"
#include "game/data/player_facade.h"
#include "game/platform/channel_android.h"
#include "game/platform/channel_simulated_plugin.h"
#include "game/platform/iap_billing.h"
#include "game/platform/iap_ctrl.h"
#include "game/platform/user_session_reports.h"
#include "server/purchase_script.h"
#include "tests/game/platform/recording_reports.h"
#include "tests/game/platform/simulated_store.h"
#include "tests/support/config_documents.h"
#include "tests/support/session_fixture.h"

namespace pelorim::test {

class IAPSessionTest : public SessionTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Reads the shipped configuration with the IAP table replaced by `rows` (the shipped rows
    // when null), through the configuration manager.
    void LoadIAPTable(const json::Json& rows = nullptr);
    // Registers and starts the purchase controller (again after a restart).
    void StartIAPCtrl();
    // Wires the receiver, the stand-ins, the store and the sink on the current engine.
    void InstallPlatform();
    // The account-info merge: the stand-in below, unless a test of a higher layer registers the
    // real controller instead.
    virtual void InstallInfoMerge();
    void LogIn();
    // CtrlMsg 10: the start-up stage shows the lobby.
    void ShowLobby();
    // Steps frames until `done` or a few seconds of game time.
    bool Settle(const std::function<bool()>& done);

    // The payloads of every CtrlMsg 21 so far.
    std::vector<data::PurchaseIAPItem> Shipped() const { return shipped_; }
    std::vector<json::Json> ReceivedData(const std::string& type) const;
    InfoModel& Info() const;

    std::shared_ptr<server::PurchaseLedger> ledger_;
    std::shared_ptr<SimulatedStore> store_;
    std::shared_ptr<RecordingReports> reports_;
    ChannelCallBackApi* receiver_ = nullptr;
    IAPCtrl* iap_ = nullptr;
    std::vector<data::PurchaseIAPItem> shipped_;
    std::vector<data::PurchaseIAPItem> subscriptionNotices_;
    std::vector<uint32_t> overlay_;  // AppMsg 19 (shown) and 20 (hidden), in order
    json::Json iapRows_;
    // Set before SetUp: more tables (name -> rows) in place of the shipped ones.
    json::Json extraTables_ = json::Json::object();
    // Set before SetUp: the Android channel with the simulated channel object stands in for the
    // phone's store (no SimulatedStore); what that object sells is made known to the ledger, as
    // the store's verification service would answer the server.
    bool androidStore_ = false;

    SubscriptionList standIns_;
};

namespace iap_fixture_detail {

using AnyListener = Listener<std::any>;

}  // namespace iap_fixture_detail

inline void IAPSessionTest::SetUp() {
    SessionTest::SetUp();
    ledger_ = std::make_shared<server::PurchaseLedger>(book_);
    server::PurchaseScript::Install(
        *server_, ledger_,
        server::LoginScript::Accept(book_, json::Json::object(), [] { return kServerNow; }));
    store_ = std::make_shared<SimulatedStore>(ledger_, nullptr);
    store_->now = [] { return kServerNow; };
    InstallPlatform();
    LoadIAPTable(iapRows_);
    StartIAPCtrl();
}

inline void IAPSessionTest::TearDown() {
    standIns_.Clear();
    SessionTest::TearDown();
}

inline void IAPSessionTest::LoadIAPTable(const json::Json& rows) {
    iapRows_ = rows;
    json::Json tables = extraTables_;
    if (!rows.is_null()) tables["IAP"] = rows;
    ConfigDocuments::Ship(eng().resources(), tables);
    ConfigTableSetup::RegisterTables();
    ConfigMgr::Instance()->Init();
    ConfigMgr::Instance()->ParseClientConfigs();
}

inline void IAPSessionTest::InstallPlatform() {
    standIns_.Clear();
    reports_ = RecordingReports::Install();
    if (androidStore_) {
        engine::native::JavaRuntime::Get().SetAttached(true);
        engine::native::NativeMessenger::Get();
        ChannelSimulatedPlugin::Install();
        Channel::Init(std::make_shared<AndroidChannel>());
        receiver_ = Channel::CallBackApi();
        IAPBilling::Set(nullptr);
        standIns_ += ChannelDispatcher::Instance()->Subscribe(
            ChannelRawMsg::OnBillingIapPurchased,
            iap_fixture_detail::AnyListener(this, [this](const std::any& text) {
                auto iap =
                    JsonUtil::FromJson<data::IapPurchaseData>(std::any_cast<std::string>(text));
                auto sold = JsonUtil::FromJson<data::PurchaseData>(iap.purchaseData.value_or("{}"));
                server::StorePurchase p;
                p.orderId = sold.orderId.value_or("");
                p.productId = sold.productId.value_or("");
                p.purchaseToken = sold.purchaseToken.value_or("");
                ledger_->StoreIssued(p);
            }));
    } else {
        auto* channelObject = engine::GameObject::Create("[Channel]");
        receiver_ = channelObject->AddComponent<ChannelCallBackApi>();
        receiver_->InitCallBack("Talvero");
        store_->SetReceiver(receiver_);
        IAPBilling::Set(store_);
    }

    // The channel manager turns the purchase callbacks into records (ChannelMsg 10003, 10004).
    ChannelMgr::Instance()->Init();
    InstallInfoMerge();

    standIns_ += CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::GoodsItemNotice,
        iap_fixture_detail::AnyListener(this, [this](const std::any& arg) {
            shipped_.push_back(std::any_cast<data::PurchaseIAPItem>(arg));
        }));
    standIns_ += CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::SubscriptionItemNotice,
        iap_fixture_detail::AnyListener(this, [this](const std::any& arg) {
            subscriptionNotices_.push_back(std::any_cast<data::PurchaseIAPItem>(arg));
        }));
    for (uint32_t id : {AppMsg::ShowGameLoadingUI, AppMsg::HideGameLoadingUI})
        standIns_ += AppMsgDispatcher::Instance()->Subscribe(
            id, iap_fixture_detail::AnyListener(
                    this, [this, id](const std::any&) { overlay_.push_back(id); }));
}

inline void IAPSessionTest::InstallInfoMerge() {
    standIns_ += WSNetDispatcher::Instance()->SubscribePriority(
        "S2C_info", WSNetDispatcher::Handler(this, [this](const NetMessage& message) {
            auto info = std::dynamic_pointer_cast<proto::S2C_info>(message);
            if (!info || !info->err.empty() || !info->data) return;
            if (info->data->basic) {
                auto& basic = Info().infoData.basic;
                if (!basic) basic.emplace();
                if (info->data->basic->IAP_items) basic->IAP_items = info->data->basic->IAP_items;
            }
            CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::InfoMerged);
        }));
    standIns_ += CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::LoginDataApplied, iap_fixture_detail::AnyListener(this, [](const std::any&) {
            CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::InfoMerged);
        }));
}

inline void IAPSessionTest::StartIAPCtrl() {
    auto ctrl = std::make_shared<IAPCtrl>();
    ModuleMgr::Instance()->AddCtrl(IAPCtrl::Name, ctrl);
    ctrl->Construct();
    ctrl->Init();
    ctrl->StartUp();
    iap_ = ctrl.get();
    PlayerFacade::Instance()->Init();
}

inline void IAPSessionTest::LogIn() {
    const size_t logins = CtrlCount(CtrlMsg::LoginSucceeded) + CtrlCount(CtrlMsg::ReloginSucceeded);
    ASSERT_TRUE(LoginCtrl::Instance()->ConnectLogin());
    ASSERT_TRUE(Pump([&] {
        return CtrlCount(CtrlMsg::LoginSucceeded) + CtrlCount(CtrlMsg::ReloginSucceeded) > logins;
    }));
    ASSERT_TRUE(OnlineState().IsOnline());
}

inline void IAPSessionTest::ShowLobby() {
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchShowScene);
}

inline bool IAPSessionTest::Settle(const std::function<bool()>& done) {
    return Pump(done, std::chrono::seconds(3));
}

inline std::vector<json::Json> IAPSessionTest::ReceivedData(const std::string& type) const {
    std::vector<json::Json> out;
    for (const auto& m : ReceivedList(type)) out.push_back(json::Json::parse(m.json).at("data"));
    return out;
}

inline InfoModel& IAPSessionTest::Info() const {
    return *dynamic_cast<InfoModel*>(ModuleMgr::Instance()->GetModel(InfoModel::Name));
}

}  // namespace pelorim::test
