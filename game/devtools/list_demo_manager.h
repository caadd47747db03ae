// ListDemoManager: a test bench for the native SDK in a scene of its own. One column of buttons,
// one for each call of the SDK bridge, a message panel above it with what each call and callback
// reported (newest first), and a small player package that the purchase and reward callbacks
// fill. It draws with the immediate-mode GUI and scrolls its panels by touch. It runs only in a
// development build; elsewhere it logs its refusal at start and draws nothing. The account's
// session token is never shown: "currentToken" tells whether there is one and its length.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/gui.h"
#include "engine/math.h"
#include "engine/object.h"
#include "game/platform/plessor_platform.h"

namespace pelorim {

class ListDemoManager;

// The state the start-up callbacks share: the bench and the order ids already added.
struct ListDemoStartCallbacks {
    engine::Ref<ListDemoManager> bench;
    std::set<std::string> hasSendedSdkOrders;

    void OnUnconsumedItems(const std::vector<PlessorSDKPurchasedItem>& items);
    void OnSubscriptionItems(const std::vector<PlessorSDKSubscriptionItem>& items);
};

class ListDemoRewardedListener : public IPlessorRewardedVideoListener {
  public:
    explicit ListDemoRewardedListener(engine::Ref<ListDemoManager> bench) : bench_(bench) {}
    void onRewardedVideoStarted(const std::string& placement, const PlessorAdInfo& info) override;
    void onRewardedVideoPlaybackError(const std::string& placement, int32_t code,
                                      const std::string& message) override;
    void onRewardedVideoClicked(const std::string& placement, const PlessorAdInfo& info) override;
    void onRewardedVideoClosed(const std::string& placement, const PlessorAdInfo& info) override;
    void onRewardedVideoCompleted(const std::string& placement, const PlessorAdInfo& info) override;

  private:
    engine::Ref<ListDemoManager> bench_;
};

class ListDemoInterstitialListener : public IPlessorInterstitialListener {
  public:
    explicit ListDemoInterstitialListener(engine::Ref<ListDemoManager> bench) : bench_(bench) {}
    void onInterstitialShown(const std::string& placement, const PlessorAdInfo& info) override;
    void onInterstitialClicked(const std::string& placement, const PlessorAdInfo& info) override;
    void onInterstitialDismissed(const std::string& placement, const PlessorAdInfo& info) override;

  private:
    engine::Ref<ListDemoManager> bench_;
};

class ListDemoNativeAdListener : public IPlessorNativeAdListener {
  public:
    explicit ListDemoNativeAdListener(engine::Ref<ListDemoManager> bench) : bench_(bench) {}
    void onNativeAdDidShown(const std::string& text) override;
    void onNativeAdDismissed(const std::string& text) override;
    void onNativeAdClicked(const std::string& text) override;

  private:
    engine::Ref<ListDemoManager> bench_;
};

class ListDemoManager : public engine::Component {
  public:
    // When false, the bench draws nothing (per engine run; true at first).
    static bool onFront();
    static void set_onFront(bool on);

    std::vector<std::string> messages;  // newest last
    int maxMessages = 30;
    std::map<std::string, int> package;
    std::optional<std::vector<PlessorSDKPaymentItemDetails>> itemDetails;
    int buttonWidth = 300;
    int buttonHeight = 80;
    int contentHeight = 1000;
    std::string contentVersion = "1.0";
    int screenWidth = 0;
    int screenHeight = 0;
    engine::Vector2 messageScroll;
    engine::Vector2 buttonScroll;
    std::string activeCode, phoneNum, authCode, inviteCode;

    static constexpr const char* kTestLevel = "testLevel";

    void Start() override;
    void Update() override;
    void OnGUI() override;

    void AddItem(const std::string& itemId);
    void RemoveItem(const std::string& itemId);
    void AddMessage(std::string message);
    // The messages panel's text: newest first, each followed by the separator.
    std::string MessagesText() const;
    std::string PackageText() const;
    const std::shared_ptr<ListDemoStartCallbacks>& startCallbacks() const { return start_; }

  private:
    struct Layout {
        float y = 0;
        int rows = 0;
    };
    bool Row(Layout& at, const std::string& text);
    void FieldRow(Layout& at, const std::string& label, std::string& value);
    void DrawRows(Layout& at);
    void DrawAccountRows(Layout& at);
    void DrawPurchaseRows(Layout& at);
    void DrawAdRows(Layout& at);
    void DrawEventRows(Layout& at);
    void DrawServiceRows(Layout& at);
    engine::Ref<ListDemoManager> Self() { return engine::Ref<ListDemoManager>(this); }

    bool allowed_ = false;
    std::shared_ptr<ListDemoStartCallbacks> start_;
    engine::GUIStyle labelStyle_, fieldStyle_, buttonStyle_;
};

}  // namespace pelorim
