// The publisher channel, the one the shipped app configuration lists: every native call of the
// Android channel except the purchase button and the interstitial and rewarded-video operations,
// which go to the publisher SDK (no placement key is passed on). The publisher SDK's ad listeners
// answer through the channel's receiver of native callbacks.
#pragma once

#include <string>

#include "game/platform/channel_android.h"

namespace pelorim {

class TalveroChannel : public AndroidChannel {
  public:
    void InitName() override;
    void clickInAppBtn(const std::string& skuId) override;
    void preLoadInterstitialAd(const std::string& placementKey) override;
    // True whatever the publisher SDK answers: the ad facade's draw decides.
    bool isPreLoadIntersititialAd(const std::string& placementKey) override;
    void showInterstitialAd(const std::string& placementKey) override;
    void preLoadVideoAd(const std::string& placementKey) override;
    bool isPreLoadVideoAdSuccess(const std::string& placementKey) override;
    void showVideoAd(const std::string& placementKey, int32_t viewId) override;
};

}  // namespace pelorim
