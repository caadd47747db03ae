// UserSessionCtrl: per-player facts for the analytics back end: user statuses (a name with a text
// value; the last value wins) and user events (a key with a count of occurrences). Two roads,
// chosen per build by `reportDirect` (true as shipped):
// - direct: each fact goes at once to the core SDK (logUserStatus, logUserEvent with 1);
// - queued: facts are kept in memory, sent to the game server every 2 seconds as C2S_user_status
//   and C2S_user_event while online, and stored under "UserSessionCtrl_status" and
//   "UserSessionCtrl_events" when they could not be sent before the game goes to the background.
//   Stored facts are taken back (and the stored keys deleted) when reporting starts, so nothing is
//   sent twice across sessions.
// Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <string>

#include "framework/core/timer.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/ui/base_ctrl.h"

namespace pelorim {

class LoginModel;

class UserSessionCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "UserSessionCtrl";
    static constexpr const char* StatusKey = "UserSessionCtrl_status";
    static constexpr const char* EventsKey = "UserSessionCtrl_events";

    static UserSessionCtrl* Instance();
    // The build's road: true (direct) unless a build or test sets it for its engine.
    static bool ReportDirect();
    static void SetReportDirect(bool direct);

    void SetUserStatus(const std::string& name, const std::string& value);
    void SetUserStatus(const std::string& name, int32_t value);
    void LogUserEvent(const std::string& key);

    const std::map<std::string, std::string>& Statuses() const { return statuses_; }
    const std::map<std::string, int32_t>& EventCounts() const { return eventCounts_; }

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;

  private:
    void StartReporting(const std::any& = {});
    void OnBackground(const std::any& = {});
    bool FlushStatus();
    bool FlushEvents();
    void LoadStored();
    void SaveStatus();
    void SaveEvents();
    void CancelTimers();

    float statusInterval_ = 2.0f;
    float eventInterval_ = 2.0f;
    std::map<std::string, std::string> statuses_;
    std::map<std::string, int32_t> eventCounts_;
    proto::C2S_user_status statusMessage_;
    proto::C2S_user_event eventMessage_;
    TimerRecordPtr statusTimer_, eventTimer_;
    LoginModel* loginModel_ = nullptr;
};

}  // namespace pelorim
