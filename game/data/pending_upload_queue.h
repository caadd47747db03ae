// The pending-upload queue of the record managers (GameDataMgr, PreferencesMgr): changes wait in
// a slow list or a fast (urgent) list of pooled entries, and each list is drained into the
// upload record's data by its own loop timer (or all at once by a flush); the manager then sends
// what the data holds. A field written twice before a send keeps its last value. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/core/json_record.h"
#include "framework/core/object_pool.h"
#include "framework/core/timer.h"
#include "game/data/preferences_pending_change.h"

namespace pelorim {

class PendingUploadQueue {
  public:
    // What a change queued before Init does, when there is no pool yet.
    enum class BeforeInit {
        QueueUnpooled,  // waits in its list as an entry of its own
        WriteThrough,   // goes straight into the upload data
    };
    // The current value of a field queued by reference, read when its entry is drained.
    using FieldReader = std::function<json::Json(const std::string& field)>;

    // `data` is the upload record's data object; it outlives the queue.
    PendingUploadQueue(json::Json& data, BeforeInit beforeInit, FieldReader reader = {});
    PendingUploadQueue(const PendingUploadQueue&) = delete;
    PendingUploadQueue& operator=(const PendingUploadQueue&) = delete;

    // A new pool; changes queued or written before it keep their place in the lists and data.
    void Init();
    // Starts the two loop timers on the framework's timer: each drains its list, then `send`
    // sends what the upload data holds.
    void StartTimers(float slowSeconds, float fastSeconds, std::function<void()> send);
    // Stops the timers and empties the pool.
    void Dispose();

    void QueueSlow(const std::string& field, json::Json value, bool byReference = false);
    void QueueFast(const std::string& field, json::Json value);
    // Replaces a present field of the upload data in place, else appends it.
    void WriteField(const std::string& field, json::Json value);
    void DrainSlow() { Drain(slow_); }
    void DrainFast() { Drain(fast_); }
    // The fast list, then the slow one.
    void DrainAll();
    void ClearData() { data_ = json::Json::object(); }
    bool HasData() const { return data_.is_object() && !data_.empty(); }

    size_t SlowCount() const { return slow_.size(); }
    size_t FastCount() const { return fast_.size(); }

  private:
    void Queue(PendingChangeList& list, const std::string& field, json::Json value,
               bool byReference);
    void Drain(PendingChangeList& list);
    json::Json ReadField(const std::string& field) const;

    json::Json& data_;
    BeforeInit beforeInit_;
    FieldReader reader_;
    std::unique_ptr<ObjectPool<PendingChange>> pool_;
    PendingChangeList slow_;
    PendingChangeList fast_;
    std::function<void()> send_;
    TimerRecordPtr slowTimer_;
    TimerRecordPtr fastTimer_;
};

}  // namespace pelorim
