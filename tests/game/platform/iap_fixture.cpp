/*
 * Builds the world the purchase tests run in: a scripted server, a store, the config tables and
 * the purchase controller, with small subscribers standing in for the channel manager and the
 * account-info merge. A purchase arrives as raw channel text, is re-posted as a typed record for
 * the controller, and comes back from the server as an item list whose merge is announced with
 * InfoMerged. Store and server script share one ledger, so the server can recognise what was sold.
 * After a restart the platform, the table and the controller must be set up again in that order,
 * while the recorded lists carry over until a test clears them.
 */
#include "tests/game/platform/iap_fixture.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/native/java_runtime.h"
#include "engine/native/native_messenger.h"
#include "engine/resources.h"
#include "framework/core/app_const.h"
#include "framework/core/framework_app_config.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/core/session.h"
#include "framework/net/channel.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/json_encrypt_util.h"
#include "framework/net/login_ctrl.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/ui/module_mgr.h"
#include "game/data/config_mgr.h"
#include "game/data/config_tables.gen.h"
#include "game/data/player_facade.h"
#include "game/platform/channel_android.h"
#include "game/platform/channel_simulated_plugin.h"
#include "game/platform/iap_billing.h"

namespace pelorim::test {

namespace {

json::Json Sample(const std::string& name) {
    std::ifstream in(std::string(PELORIM_SOURCE_DIR) + "/assets/Config/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return json::Json::parse(text.str());
}

// Encrypts the document with the CryptoKeys key and IV and puts it in the current engine's
// resources, so it has to be called while that engine is up.
void Ship(const std::string& asset, const json::Json& doc) {
    engine::Engine::Current()->resources().SetText(
        asset, JsonEncryptUtil::EncryptText(doc.dump(), {CryptoKeys::Key(), CryptoKeys::IV(), ""}));
}

using AnyListener = Listener<std::any>;

}  // namespace

// A derived fixture sets androidStore_ or iapRows_ before calling this, because both are read here
// and decide the store and the table.
void IAPSessionTest::SetUp() {
    SessionTest::SetUp();
    ledger_ = std::make_shared<server::PurchaseLedger>(book_);
    server::PurchaseScript::Install(
        *server_, ledger_,
        server::LoginScript::Accept(book_, json::Json::object(), [] { return kServerNow; }));
    // The store starts without a receiver; InstallPlatform supplies one when this store is the one
    // in use.
    store_ = std::make_shared<SimulatedStore>(ledger_, nullptr);
    // Store and login script share the fixed time kServerNow, so expiry times can be computed
    // exactly, such as kServerNow + 3600.
    store_->now = [] { return kServerNow; };
    InstallPlatform();
    LoadIAPTable(iapRows_);
    StartIAPCtrl();
}

void IAPSessionTest::TearDown() {
    // The handlers capture this fixture, so they are dropped before the base class takes the
    // session down.
    standIns_.Clear();
    SessionTest::TearDown();
}

// Null rows keep the sample's own IAP table; other rows replace that table alone. The rows are
// remembered so that a test can load the same table again after a restart.
void IAPSessionTest::LoadIAPTable(const json::Json& rows) {
    static constexpr const char* kVersion = "20210219180455";
    iapRows_ = rows;
    json::Json client = Sample("Client_20210219180455.json");
    if (!rows.is_null()) client["IAP"] = rows;
    Ship("Data/Config/Local_Config", Sample("Local_Config.json"));
    Ship(std::string("Data/Config/Client_") + kVersion, client);
    // Every version field derives from the constant that names the shipped asset, the loaded one
    // with a "W" in front. The sample's file name above is a separate literal, so a version change
    // has to touch both.
    AppConst().ConfigVersion = kVersion;
    AppConst().WssConfigVersionBuiltIn = kVersion;
    AppConst().WssConfigVersionCurrent = kVersion;
    AppConst().WssConfigVersionLoaded = std::string("W") + kVersion;
    // Tables are registered before parsing, so that the parsed rows have somewhere to go.
    ConfigTableSetup::RegisterTables();
    ConfigMgr::Instance()->Init();
    ConfigMgr::Instance()->ParseClientConfigs();
}

void IAPSessionTest::InstallPlatform() {
    // This runs again after a restart; without the clear, old and new handlers would both be held
    // and a notice could be recorded twice.
    standIns_.Clear();
    reports_ = RecordingReports::Install();
    if (androidStore_) {
        engine::native::JavaRuntime::Get().SetAttached(true);
        engine::native::NativeMessenger::Get();
        ChannelSimulatedPlugin::Install();
        Channel::Init(std::make_shared<AndroidChannel>());
        receiver_ = Channel::CallBackApi();
        // With no billing object installed, the controller reaches the store through the active
        // channel.
        IAPBilling::Set(nullptr);
        // The simulated channel sells without telling the ledger, so each sale is entered here;
        // otherwise the server would refuse its proof as never issued.
        standIns_ += ChannelDispatcher::Instance()->Subscribe(
            ChannelRawMsg::OnBillingIapPurchased, AnyListener(this, [this](const std::any& text) {
                auto iap =
                    JsonUtil::FromJson<data::IapPurchaseData>(std::any_cast<std::string>(text));
                // The purchase is JSON text inside JSON: the outer record's purchaseData is parsed
                // a second time. If it is absent, "{}" gives empty ids instead of a parse failure.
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

    // The channel manager's re-post of the purchase callbacks as records.
    ChannelDispatcher* channel = ChannelDispatcher::Instance();
    // The raw message carries a string and the re-posted one a record. The two purchase kinds use
    // different record types, and std::any_cast throws if a listener asks for the wrong one.
    standIns_ += channel->Subscribe(
        ChannelRawMsg::OnBillingIapPurchased, AnyListener(this, [](const std::any& text) {
            ChannelDispatcher::Instance()->Dispatch(
                ChannelMsg::OnBillingIapPurchased,
                JsonUtil::FromJson<data::IapPurchaseData>(std::any_cast<std::string>(text)));
        }));
    standIns_ += channel->Subscribe(
        ChannelRawMsg::OnBillingSubscribePurchased, AnyListener(this, [](const std::any& text) {
            ChannelDispatcher::Instance()->Dispatch(
                ChannelMsg::OnBillingSubscribePurchased,
                JsonUtil::FromJson<data::PurchaseData>(std::any_cast<std::string>(text)));
        }));
    // The account-info merge of the item list.
    standIns_ += WSNetDispatcher::Instance()->SubscribePriority(
        "S2C_info", WSNetDispatcher::Handler(this, [this](const NetMessage& message) {
            auto info = std::dynamic_pointer_cast<proto::S2C_info>(message);
            // A failed or empty reply leaves the account as it was and announces no merge.
            if (!info || !info->err.empty() || !info->data) return;
            if (info->data->basic) {
                auto& basic = Info().infoData.basic;
                if (!basic) basic.emplace();
                // A reply without a list keeps the old items, while a present but empty list
                // clears them.
                if (info->data->basic->IAP_items) basic->IAP_items = info->data->basic->IAP_items;
            }
            CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::InfoMerged);
        }));
    // The login data can already list owed items, so applying it counts as a merge too.
    standIns_ += CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::LoginDataApplied, AnyListener(this, [](const std::any&) {
            CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::InfoMerged);
        }));

    standIns_ += CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::GoodsItemNotice, AnyListener(this, [this](const std::any& arg) {
            shipped_.push_back(std::any_cast<data::PurchaseIAPItem>(arg));
        }));
    standIns_ += CtrlMsgDispatcher::Instance()->Subscribe(
        CtrlMsg::SubscriptionItemNotice, AnyListener(this, [this](const std::any& arg) {
            subscriptionNotices_.push_back(std::any_cast<data::PurchaseIAPItem>(arg));
        }));
    // The id is captured by value, so overlay_ keeps the order of shows and hides: a finished flow
    // ends with the hide id.
    for (uint32_t id : {AppMsg::ShowGameLoadingUI, AppMsg::HideGameLoadingUI})
        standIns_ += AppMsgDispatcher::Instance()->Subscribe(
            id, AnyListener(this, [this, id](const std::any&) { overlay_.push_back(id); }));
}

void IAPSessionTest::StartIAPCtrl() {
    auto ctrl = std::make_shared<IAPCtrl>();
    ModuleMgr::Instance()->AddCtrl(IAPCtrl::Name, ctrl);
    ctrl->Construct();
    ctrl->Init();
    ctrl->StartUp();
    // A plain pointer: the module manager's shared pointer keeps the controller alive, so iap_
    // must be taken anew after each restart.
    iap_ = ctrl.get();
    PlayerFacade::Instance()->Init();
}

void IAPSessionTest::LogIn() {
    // The counts are cumulative, so the wait is for one more than before: after one earlier login
    // it ends at two. Either kind of success will do.
    const size_t logins = CtrlCount(CtrlMsg::LoginSucceeded) + CtrlCount(CtrlMsg::ReloginSucceeded);
    ASSERT_TRUE(LoginCtrl::Instance()->ConnectLogin());
    ASSERT_TRUE(Pump([&] {
        return CtrlCount(CtrlMsg::LoginSucceeded) + CtrlCount(CtrlMsg::ReloginSucceeded) > logins;
    }));
    ASSERT_TRUE(OnlineState().IsOnline());
}

// Only sends the message and steps no frames; a test must pump before expecting the server's
// answers.
void IAPSessionTest::ShowLobby() {
    CtrlMsgDispatcher::Instance()->Dispatch(CtrlMsg::LaunchShowScene);
}

// Allows three seconds for the condition; the caller has to assert the result, since a time-out is
// not reported here.
bool IAPSessionTest::Settle(const std::function<bool()>& done) {
    return Pump(done, std::chrono::seconds(3));
}

std::vector<json::Json> IAPSessionTest::ReceivedData(const std::string& type) const {
    std::vector<json::Json> out;
    for (const auto& m : ReceivedList(type)) out.push_back(json::Json::parse(m.json).at("data"));
    return out;
}

// Returns the live model, so tests can edit the account's item list in place and then dispatch
// InfoMerged themselves. The model must already be registered.
InfoModel& IAPSessionTest::Info() const {
    return *dynamic_cast<InfoModel*>(ModuleMgr::Instance()->GetModel(InfoModel::Name));
}

}  // namespace pelorim::test
