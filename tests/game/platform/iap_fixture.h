// A logged-in session against the local game server's scripts (login, purchases and reports) on
// the in-memory network, with the IAP table read from the shipped configuration (rows replaced
// where a test asks), the channel's callback receiver on "[Channel]", the simulated store behind
// it, a recording report sink, and the purchase controller registered and started.
//
// Two stand-ins take the place of features of other layers: the channel manager's re-post of the
// purchase callbacks as records (ChannelMsg 10003 and 10004) and the account-info merge of the
// "IAP_items" of every login reply and "S2C_info" with its CtrlMsg 8.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "framework/core/dispatchers.h"
#include "framework/core/subscription.h"
#include "framework/net/channel_callback_api.h"
#include "framework/net/info_model.h"
#include "framework/net/protocol/purchase_records.h"
#include "game/platform/iap_ctrl.h"
#include "game/platform/user_session_reports.h"
#include "server/purchase_script.h"
#include "tests/game/platform/recording_reports.h"
#include "tests/game/platform/simulated_store.h"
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
    // Set before SetUp: the Android channel with the simulated channel object stands in for the
    // phone's store (no SimulatedStore); what that object sells is made known to the ledger, as
    // the store's verification service would answer the server.
    bool androidStore_ = false;

  private:
    SubscriptionList standIns_;
};

}  // namespace pelorim::test
