// What the server connection needs of the player's save record: its JSON form for the offline
// mode's local copies, the time the application last left, the server-synchronised timers and
// the upload of pending changes.
//
// The game's save-record manager implements this interface and installs itself for the current
// engine; without it (the framework alone, as in the framework's own tests) the framework's small
// record keeper `BasicPreferencesMgr` answers. The installed store belongs to the engine that was
// current when it was installed, so nothing of one engine's run reaches the next.
// Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <optional>

#include "framework/core/json_record.h"
#include "framework/net/net_timer_data.h"

namespace pelorim {

class PreferencesStore {
  public:
    // JSON name of the record's version.
    static constexpr const char* FieldDataVer = "data_ver";

    // The installed store of the current engine, else the framework's own record keeper.
    static PreferencesStore* Get();
    // Makes `store` the current engine's store (replacing any other); null uninstalls.
    static void Install(PreferencesStore* store);
    // Uninstalls `store` when it is the installed one; otherwise does nothing.
    static void Uninstall(const PreferencesStore* store);

    PreferencesStore() = default;
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;
    virtual ~PreferencesStore() = default;

    // A record is held (from the login reply, a cache or a test).
    virtual bool HasRecord() const = 0;
    // The held record as JSON; null when none is held.
    virtual json::Json RecordJson() const = 0;
    // `j` read as a record and written back (missing fields get their defaults; null gives the
    // default record); no value when `j` is not a record. Nothing held changes.
    virtual std::optional<json::Json> NormalizeRecord(const json::Json& j) const = 0;

    // Server Unix seconds when the application last left; 0: never (also without a record).
    virtual int64_t GetOfflineTimestamp() const = 0;
    virtual void SetOfflineTimestamp(int64_t seconds) = 0;

    // The record's timer table (a default record is made when none is held).
    virtual NetTimerTable& GetNetTimers() = 0;
    // Queues the whole timer table for upload and announces it; sends nothing by itself.
    virtual void SaveNetTimers() = 0;

    // Sends every pending change now; the argument is ignored (it is the application message's).
    virtual void FlushAll(const std::any& ignored) = 0;
    void FlushAll() { FlushAll(std::any{}); }
};

}  // namespace pelorim
