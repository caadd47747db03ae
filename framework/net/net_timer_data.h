// The record of one server-synchronised countdown timer, and the id-keyed table of such records
// that the save record and the timer model keep.
//
// A timer is shared: the model's local table and the save record's netTimers table hold the same
// record, so the elapsed seconds counted by the tick reach the save record's next upload.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/json_record.h"
#include "framework/net/protocol/proto_records.gen.h"

namespace pelorim {

using TimerCallBackData = proto::TimerCallBackData;

struct NetTimerData {
    std::string id;
    // Counted by the client; false: held by the server, which completes it.
    bool isLocal = true;
    // A local timer that also counts while the application is closed.
    bool outlineRun = false;
    // Unix seconds of the server clock when the timer started.
    int64_t startTimeStamp = 0;
    int32_t timeout = 0;
    int32_t elapsed = 0;
    std::optional<TimerCallBackData> data;

    // "id:{0} islocal:{1} outlineRun:{2} startTimeStamp:{3} timeout:{4} elapsed:{5} data:{6}",
    // the data as compact JSON or "null".
    std::string ToString() const;
};
PELORIM_JSON_RECORD(NetTimerData, id, isLocal, outlineRun, startTimeStamp, timeout, elapsed, data)

using NetTimerPtr = std::shared_ptr<NetTimerData>;

// The callback record as one line of text: compact JSON, or "null".
std::string TimerCallBackDataText(const std::optional<TimerCallBackData>& data);

// Timers by id, in insertion order (completions due in the same second run in that order).
// Written as a JSON object from id to record; a null entry in a read table is skipped.
class NetTimerTable {
  public:
    using Entry = std::pair<std::string, NetTimerPtr>;

    NetTimerPtr Find(const std::string& id) const;
    bool Contains(const std::string& id) const { return Find(id) != nullptr; }
    // False (and nothing changes) when the id is already present.
    bool Add(const std::string& id, NetTimerPtr timer);
    // Replaces the record of a present id, or appends a new one.
    void Put(const std::string& id, NetTimerPtr timer);
    // The removed record, or null.
    NetTimerPtr Remove(const std::string& id);
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<NetTimerPtr> Values() const;

  private:
    std::vector<Entry> entries_;
};

void to_json(json::Json& j, const NetTimerTable& table);
void from_json(const json::Json& j, NetTimerTable& table);

}  // namespace pelorim
