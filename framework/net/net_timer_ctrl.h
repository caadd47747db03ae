// Countdown timers that survive restarts. A timer counts whole seconds up to its time-out and then
// completes: its callback record is dispatched on TagMsgDispatcher under the record's tag.
//
// Long outlineRun timers go to the server (C2S_timer_add) while it holds fewer than its maximum;
// the server completes them with S2C_timer_out. The others are counted here by a one-second tick
// on the shared scaled Timer and, when persisted, kept in the save record (credited at the next
// run with the seconds the application was closed when outlineRun).
//
// Once per run, when the save record of the first login is ready, the controller asks the server
// for its timers (C2S_timer_sync) and starts the tick; the first sync answer loads the local
// timers of the save record. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/timer.h"
#include "framework/net/net_timer_data.h"
#include "framework/net/net_timer_msg_ids.gen.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_net_dispatcher.h"
#include "framework/ui/base_ctrl.h"

namespace pelorim {

class NetTimerModel;

class NetTimerCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "NetTimerCtrl";
    static constexpr const char* IdPrefix = "NetTimer";
    // Outside this distance the local clock is not trusted for a timer's start.
    static constexpr int64_t kLocalClockTolerance = 30;

    static NetTimerCtrl* Instance() { return InstanceRef(); }

    // Null when the id repeats (logged as an error).
    NetTimerPtr AddTimer(int32_t timeout, std::optional<TimerCallBackData> data, bool outlineRun);
    // A local timer that is neither persisted nor credited for closed time.
    NetTimerPtr AddLocalTimer(int32_t timeout, std::optional<TimerCallBackData> data);
    // Changes the time-out by `extraSeconds` (may be negative); false for an unknown or finished
    // timer. A server-held timer that falls to minTimeout or below comes back to the client.
    bool ExtendTimer(const std::string& id, int32_t extraSeconds);
    // A server-held timer is also deleted on the server.
    void DeleteTimer(const std::string& id);
    NetTimerPtr FindTimer(const std::string& id) const;

    // False when the request could not be sent; else `callback` (may be null) runs when its
    // answer has been applied.
    bool SendTimerSync(const std::vector<std::string>* ids, std::function<void()> callback);
    void SendTimerAdd(const NetTimerData& timer);
    void SendTimerDel(const std::vector<std::string>& ids);
    void DeleteTimerById(const std::string& id);

    // Handlers (listeners of CtrlMsg PreferencesReady and of the four server messages).
    void OnPreferencesReady(const std::any& ignored);
    void OnTimerSync(const NetMessage& message);
    void OnTimerAdd(const NetMessage& message);
    void OnTimerDel(const NetMessage& message);
    void OnTimerOut(const NetMessage& message);
    // One second of the tick.
    void OnTick();

    int32_t MinTimeout() const { return minTimeout_; }
    int32_t MaxCount() const { return maxCount_; }
    bool IsSynced() const { return isSynced_; }
    bool IsTicking() const { return tick_ != nullptr; }
    size_t PendingSyncCount() const { return pendingCallbacks_.size(); }

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;

  private:
    NetTimerPtr MakeTimer(bool isLocal, bool outlineRun, int32_t timeout,
                          std::optional<TimerCallBackData> data) const;
    // Dispatches the callback record under its tag.
    void Complete(const std::string& id, int32_t timeout,
                  const std::optional<TimerCallBackData>& data);

    static NetTimerCtrl*& InstanceRef();
    NetTimerModel* model_ = nullptr;
    int32_t minTimeout_ = 60;
    int32_t maxCount_ = 30;
    bool isSynced_ = false;
    TimerRecordPtr tick_;
    std::deque<std::function<void()>> pendingCallbacks_;
    proto::C2S_timer_sync syncMessage_;
    proto::C2S_timer_add addMessage_;
    proto::C2S_timer_del delMessage_;
};

}  // namespace pelorim
