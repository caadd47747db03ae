#include "framework/net/channel_mgr.h"

#include <algorithm>
#include <climits>

#include "engine/engine.h"
#include "framework/core/log_util.h"
#include "framework/net/channel.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_net_mgr.h"

namespace pelorim {

void ChannelMgr::StartTimedEvent(const std::string& name) {
    starts_[name] = engine::Engine::Get().UtcNowMs();
}

void ChannelMgr::EndTimedEvent(const std::string& name, int64_t limitMs, bool log) {
    auto it = starts_.find(name);
    if (it == starts_.end()) return;
    const int64_t elapsed = engine::Engine::Get().UtcNowMs() - it->second;
    starts_.erase(it);
    if (log) LogUtil::LogFormat("[ChannelMgr]EndTimedEvent {0}: {1}", name, elapsed);
    if (elapsed > 0 && elapsed <= limitMs)
        Channel::Current().onEventValue(
            name, static_cast<int32_t>(std::min<int64_t>(elapsed, INT32_MAX)), log);
}

void ChannelMgr::CancelTimedEvent(const std::string& name) {
    starts_.erase(name);
}

void ChannelMgr::LogEventParam(const std::string& name, const std::string& value) {
    Channel::Current().onEventParam(name, value);
}

void ChannelMgr::LogFBEvent(const std::string& name) {
    Channel::Current().onFBEvent(name);
}

void ChannelMgr::ShowVideoAd(std::function<void(bool)> onDone) {
    Channel::Current().showRewardedVideo(std::move(onDone));
}

bool ChannelMgr::CanShowInterstitial() {
    return Channel::Current().canShowInterstitial();
}

bool ChannelMgr::IsCloseInterstitialReady() {
    return Channel::Current().isCloseInterstitialReady();
}

void ChannelMgr::ShowCloseInterstitial(std::function<void(bool)> onDone) {
    Channel::Current().showCloseInterstitial(std::move(onDone));
}

void ChannelMgr::OnSendAdwords() {
    const std::string referrer = Channel::Current().getAdWords();
    if (referrer.empty()) return;
    proto::C2S_adwords message;
    message.data.emplace().referrer = referrer;
    WSNetMgr::Instance()->Send(message);
    LogUtil::Log("[ChannelMgr]OnSendAdwords adwords:" + referrer);
}

}  // namespace pelorim
