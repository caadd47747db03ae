// The part of the channel manager the server connection and the game data use: timed analytics
// events, events with a parameter, standard app events, the install-referrer report and the
// adverts. Events and adverts go to the active channel. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "framework/core/mgr.h"

namespace pelorim {

class ChannelMgr final : public BaseMgr<ChannelMgr> {
  public:
    // Remembers the present time (milliseconds) as the event's start, replacing an older one.
    void StartTimedEvent(const std::string& name);
    // With a start: forgets it and reports the elapsed milliseconds when they are above 0 and not
    // above `limitMs`; `log` only writes a line.
    void EndTimedEvent(const std::string& name, int64_t limitMs, bool log);
    void CancelTimedEvent(const std::string& name);
    bool HasTimedEvent(const std::string& name) const { return starts_.count(name) != 0; }

    void LogEventParam(const std::string& name, const std::string& value);
    void LogFBEvent(const std::string& name);
    // Adverts of the active channel. The callbacks report whether the video was watched to the
    // end and whether the interstitial was shown.
    void ShowVideoAd(std::function<void(bool)> onDone);
    bool CanShowInterstitial();
    bool IsCloseInterstitialReady();
    void ShowCloseInterstitial(std::function<void(bool)> onDone);

    // Sends C2S_adwords with the channel's install referrer when it has one.
    void OnSendAdwords();

  private:
    std::map<std::string, int64_t> starts_;
};

}  // namespace pelorim
