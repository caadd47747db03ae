// A stand-in for the Android channel's Java object, for runs without a phone: it defines, in the
// engine's simulated Java runtime, the class the Android channel resolves (its "currentActivity"
// and its "Instance" both name one object) and on that object every prefixed method the channel
// calls. Queries answer from the settings. Answers a phone gives later (adverts, billing, sign-in,
// sharing) go to the engine object "[Channel]" by name, delivered on the next frame, as the native
// side sends them. It never leaves the game: store, web page, app, offer-wall, mail and update
// requests are only recorded. Every call also stays in the runtime's record.
//
// Install it after the app configuration is loaded (the method names carry its call prefix) and
// before the channel is made (the channel resolves its Java object once). Settings are read on the
// calling thread when a call arrives: change them on the main thread between calls.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/net/protocol/purchase_records.h"

namespace engine::native {
struct JavaObjectData;
}

namespace pelorim {

class ChannelSimulatedPlugin {
  public:
    // The class of the object that receives the channel's calls.
    static constexpr const char* kObjectClass = "com.pelorim.sim.SimulatedChannel";
    // The store's result codes the plug-in uses.
    static constexpr int32_t kBillingOk = 0;
    static constexpr int32_t kBillingUserCanceled = 1;

    struct Settings {
        // Device and build information.
        std::string lang = "en-US";
        std::string devFac = "sim";
        int32_t sdkInt = 30;
        std::string devModel = "sim-phone";
        std::string pg;  // starts as the app configuration's package id
        int32_t verCode = 1;
        std::string ver = "1.0.0";
        std::string osVer = "13";
        std::string channel = "sim";
        std::string imsi;
        std::string aid = "sim-aid";
        std::string idfa;
        std::string hash;
        bool debug = true;
        int32_t buildType = 1;  // Debug
        std::string network = "wifi";
        bool networkAvailable = true;
        std::string country = "US";
        std::string appName = "Pelorim";
        std::string pushToken = "sim-push-token";
        // The install referrer; clearAdWords empties it.
        std::string adWords;

        // Sign-in: the account a platform sign-in answers with (its type is the platform's), the
        // number a phone check confirms, whether a share goes through. A sign-in makes
        // firebaseIsLogin true, a sign-out false.
        bool signInSucceeds = true;
        data::FirebaseUserInfo account;
        bool signedIn = false;
        std::string verifiedMobile = "13800000000";
        bool shareSucceeds = true;

        // Adverts: the ad network named in every advert callback; whether a video or an
        // interstitial is loaded; whether a shown video is watched to its end (rewarded) or
        // skipped.
        std::string adNetwork = "sim";
        bool videoReady = true;
        bool videoWatchedToEnd = true;
        bool interstitialReady = true;

        // Billing: the result code of every purchase (0: a purchase callback follows), prices by
        // product id (none: no text), and the subscriptions held, which the purchase history
        // reports; a subscription bought is added.
        bool billingReady = true;
        int32_t billingResultCode = kBillingOk;
        std::map<std::string, std::string> prices;
        std::map<std::string, std::string> originalPrices;
        std::vector<data::PurchaseData> subscriptions;
    };

    // A request to leave the game, recorded and not acted on: the call's name without its prefix
    // and its argument ("" for none).
    struct Opened {
        std::string call;
        std::string argument;
        bool operator==(const Opened&) const = default;
    };

    ChannelSimulatedPlugin();
    ChannelSimulatedPlugin(const ChannelSimulatedPlugin&) = delete;
    ChannelSimulatedPlugin& operator=(const ChannelSimulatedPlugin&) = delete;

    // The current engine's plug-in, its classes defined in the engine's Java runtime.
    static ChannelSimulatedPlugin& Install();

    Settings& settings() { return settings_; }
    const std::vector<Opened>& opened() const { return opened_; }
    // What it sent to "[Channel]": (method, argument), in order.
    const std::vector<std::pair<std::string, std::string>>& sent() const { return sent_; }

  private:
    void Define();
    void Send(std::string method, std::string argument);
    void Purchase(const std::string& productId);

    Settings settings_;
    std::shared_ptr<engine::native::JavaObjectData> object_;
    std::vector<Opened> opened_;
    std::vector<std::pair<std::string, std::string>> sent_;
    int orderCounter_ = 0;
};

}  // namespace pelorim
