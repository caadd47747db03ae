// The server-synchronised timers known to the client: the local ones (counted here, the
// persisted ones also kept in the save record's netTimers table) and the server-held ones (the
// server completes them; the client counts their elapsed seconds for display only).
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "framework/net/net_timer_data.h"
#include "framework/ui/base_model.h"

namespace pelorim {

class NetTimerModel final : public BaseModel {
  public:
    static constexpr const char* Name = "NetTimerModel";

    // A null timer logs an error and gives false; an id already in its table gives false. A
    // persisted local timer also goes into the save record, which is then uploaded.
    bool Add(const NetTimerPtr& timer, bool persist);
    // Replaces the server-held timer of the same id; false for an unknown id.
    bool UpdateServerTimer(const NetTimerPtr& timer);
    // A server-held timer becomes local (not persisted); false when the id is not server-held.
    bool MoveToLocal(const std::string& id);
    // The local table first, then the server table.
    NetTimerPtr Remove(const std::string& id);
    // Also takes the timer out of the save record (and uploads it) when it was kept there.
    NetTimerPtr RemoveFrom(const std::string& id, bool local);
    // Null for an empty id; local first.
    NetTimerPtr Find(const std::string& id) const;
    NetTimerPtr FindIn(const std::string& id, bool local) const;

    size_t LocalCount() const { return local_.size(); }
    size_t ServerCount() const { return server_.size(); }
    size_t TotalCount() const { return LocalCount() + ServerCount(); }
    std::vector<NetTimerPtr> LocalTimers() const { return local_.Values(); }
    std::vector<NetTimerPtr> ServerTimers() const { return server_.Values(); }
    std::vector<NetTimerPtr> AllTimers() const;

    // Takes the save record's local timers into the local table, crediting the outlineRun ones
    // with the seconds since they started, measured to `now` (server Unix seconds).
    void LoadLocalTimers(int64_t now);

  protected:
    void OnInit() override {}
    void OnDispose() override {}

  private:
    NetTimerTable& Table(bool local) { return local ? local_ : server_; }
    const NetTimerTable& Table(bool local) const { return local ? local_ : server_; }

    NetTimerTable local_;
    NetTimerTable server_;
};

}  // namespace pelorim
