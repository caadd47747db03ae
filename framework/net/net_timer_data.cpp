/*
 * Implements the timer table as a plain vector searched from the front, which keeps insertion
 * order at the cost of a linear lookup. Records are shared pointers, so Find and Values hand out
 * the table's own records, not copies. The JSON functions turn the table into an object keyed by
 * id and back.
 */
#include "framework/net/net_timer_data.h"

#include <algorithm>

#include "engine/format.h"

namespace pelorim {

std::string TimerCallBackDataText(const std::optional<TimerCallBackData>& data) {
    if (!data) return "null";
    json::Json j = *data;
    return j.dump();
}

std::string NetTimerData::ToString() const {
    return engine::Format(
        "id:{0} islocal:{1} outlineRun:{2} startTimeStamp:{3} timeout:{4} elapsed:{5} data:{6}", id,
        isLocal, outlineRun, startTimeStamp, timeout, elapsed, TimerCallBackDataText(data));
}

NetTimerPtr NetTimerTable::Find(const std::string& id) const {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.first == id; });
    return it == entries_.end() ? nullptr : it->second;
}

bool NetTimerTable::Add(const std::string& id, NetTimerPtr timer) {
    if (Contains(id)) return false;
    entries_.emplace_back(id, std::move(timer));
    return true;
}

void NetTimerTable::Put(const std::string& id, NetTimerPtr timer) {
    for (auto& entry : entries_) {
        // A replaced record keeps its place, and so its turn among completions of the same second.
        if (entry.first == id) {
            entry.second = std::move(timer);
            return;
        }
    }
    entries_.emplace_back(id, std::move(timer));
}

NetTimerPtr NetTimerTable::Remove(const std::string& id) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.first == id; });
    if (it == entries_.end()) return nullptr;
    // Moved out before the erase, which invalidates the iterator.
    NetTimerPtr removed = std::move(it->second);
    entries_.erase(it);
    return removed;
}

std::vector<NetTimerPtr> NetTimerTable::Values() const {
    std::vector<NetTimerPtr> values;
    values.reserve(entries_.size());
    // The list is separate from the table, so adding or removing entries does not disturb a loop
    // over it.
    for (const auto& entry : entries_) values.push_back(entry.second);
    return values;
}

void to_json(json::Json& j, const NetTimerTable& table) {
    // Set explicitly so that an empty table is written as {} and not as null.
    j = json::Json::object();
    for (const auto& [id, timer] : table.entries()) {
        if (timer)
            j[id] = *timer;
        else
            j[id] = nullptr;
    }
}

void from_json(const json::Json& j, NetTimerTable& table) {
    // Emptied first, so old entries do not survive when the input is not a record.
    table = NetTimerTable{};
    if (!json::BeginRecord(j)) return;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.value().is_null()) continue;
        table.Put(it.key(), std::make_shared<NetTimerData>(it.value().get<NetTimerData>()));
    }
}

}  // namespace pelorim
