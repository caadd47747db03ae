/*
 * Forwards the purchase button and the advert calls to TalveroSDK after logging each one. The
 * placement key ends in the log line, and TalveroSDK uses the placements it holds itself.
 */
#include "game/platform/talvero_channel.h"

#include "framework/core/log_util.h"
#include "game/platform/talvero_sdk.h"

namespace pelorim {

// TalveroSDKCtrl subscribes only when the current channel's name equals its own ChannelName, so
// the two texts must stay the same.
void TalveroChannel::InitName() {
    channelName_ = "Talvero";
}

void TalveroChannel::clickInAppBtn(const std::string& skuId) {
    LogUtil::Log("[Channel]点击内购按钮 skuId:" + skuId);
    TalveroSDK::StartPayment(skuId);
}

void TalveroChannel::preLoadInterstitialAd(const std::string& placementKey) {
    LogUtil::Log("[Channel]缓存插屏广告 placementKey:" + placementKey);
    TalveroSDK::HasInterstitial();
}

bool TalveroChannel::isPreLoadIntersititialAd(const std::string& placementKey) {
    // This answer feeds the log line only; it does not change what the caller gets.
    const bool has = TalveroSDK::HasInterstitial();
    LogUtil::LogFormat("[Channel]是否缓存插屏广告完成 placementKey:{0} isPreLoad:{1}", placementKey,
                       has);
    return true;
}

void TalveroChannel::showInterstitialAd(const std::string& placementKey) {
    LogUtil::Log("[Channel]显示插屏广告 placementKey:" + placementKey);
    TalveroSDK::ShowInterstitialAd();
}

void TalveroChannel::preLoadVideoAd(const std::string& placementKey) {
    LogUtil::Log("[Channel]缓存视频广告 placementKey:" + placementKey);
    TalveroSDK::HasRewardedVideo();
}

// Unlike the interstitial query above, this hands back the SDK's real answer, so a caller can be
// told that no video is ready.
bool TalveroChannel::isPreLoadVideoAdSuccess(const std::string& placementKey) {
    LogUtil::Log("[Channel]视频广告是否缓存成功 placementKey:" + placementKey);
    return TalveroSDK::HasRewardedVideo();
}

void TalveroChannel::showVideoAd(const std::string& placementKey, int32_t) {
    LogUtil::Log("[Channel]展示视频广告 placementKey:" + placementKey);
    TalveroSDK::ShowRewardVideoAd();
}

}  // namespace pelorim
