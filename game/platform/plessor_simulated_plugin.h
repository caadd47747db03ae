// A stand-in for the native SDK's Java plug-in, for runs without a phone: it defines the plug-in's
// class in the engine's simulated Java runtime and answers like the native side, by calling the
// methods of the engine object "PlessorManager" by name, delivered on the next frame. What it
// answers is set in its settings; every call stays in the runtime's record. It never opens a web
// page, a store or a chat: such calls are recorded and answer false.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/platform/plessor_records.h"

namespace pelorim {

class PlessorSimulatedPlugin {
  public:
    struct Settings {
        bool initSucceeds = true;
        PlessorSDKError initError;
        bool loginSucceeds = true;
        PlessorSdkAccessToken accessToken;
        PlessorSDKError loginError;
        bool hasRewardedVideo = true;
        // Whether a shown video plays to its end (finish before disappear).
        bool videoPlaysToEnd = true;
        bool hasInterstitial = true;
        PlessorAdInfo adInfo;
        std::vector<PlessorSDKPaymentItemDetails> paymentItems;
        // Items bought and not yet consumed; a successful payment adds one.
        std::vector<PlessorSDKPurchasedItem> unconsumedItems;
        bool paymentSucceeds = true;
        PlessorSDKError paymentError;
        PlessorParams inGameParams;
        PlessorParams adParams;
        PlessorParams afData;
        std::string region = "US";
        std::string puid = "sim-puid";
        std::string distributor = "sim";
        std::string inviteCode = "SIMCODE";
    };

    PlessorSimulatedPlugin();
    PlessorSimulatedPlugin(const PlessorSimulatedPlugin&) = delete;
    PlessorSimulatedPlugin& operator=(const PlessorSimulatedPlugin&) = delete;

    // The current engine's plug-in, its class defined in the engine's Java runtime.
    static PlessorSimulatedPlugin& Install();

    Settings& settings() { return settings_; }
    // Items consumed so far, in order.
    const std::vector<PlessorSDKPurchasedItem>& consumed() const { return consumed_; }
    // What it sent to "PlessorManager": (method, argument), in order.
    const std::vector<std::pair<std::string, std::string>>& sent() const { return sent_; }

    // Texts in the native side's formats.
    static std::string RecordArray(const std::vector<std::string>& recordJson);
    static std::string AdEvent(const std::string& placement, const PlessorAdInfo& adInfo);
    static std::string PaymentFailure(const PlessorSDKPaymentInfo& info,
                                      const PlessorSDKError& error);

  private:
    void Define();
    void Send(std::string method, std::string argument);
    void SendLogin(const char* success, const char* failure);
    std::string UnconsumedArray() const;

    Settings settings_;
    std::vector<PlessorSDKPurchasedItem> consumed_;
    std::vector<std::pair<std::string, std::string>> sent_;
    int orderCounter_ = 0;
};

}  // namespace pelorim
