// The game-data record (`GameData`) and its manager: a second server-held record of the player,
// kept in a local cache file that survives restarts and synchronised with the server by JSON
// difference: what goes up is every top-level property of the record whose JSON differs from the
// last copy the server is known to have.
//
// At login the two copies are compared by their version: with no local copy (a fresh install or a
// new device) the server's copy is adopted and cached; with both, the higher `data_ver` wins, the
// local copy on a tie, and a winning local copy sends its differences. Every upload first raises
// the version and writes the local copy, so an offline change is kept and goes up at the next
// successful sync. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>

#include "framework/core/json_record.h"
#include "framework/core/mgr.h"
#include "framework/core/subscription.h"
#include "framework/core/timer.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "game/data/pending_upload_queue.h"

namespace pelorim {

struct GameData {
    // Raised by one before every upload.
    int64_t data_ver = 0;
};
PELORIM_JSON_RECORD(GameData, data_ver)

struct GameDataFieldNames {
    static constexpr const char* data_ver = "data_ver";
};
struct GameDataKeys {
    static constexpr const char* data_ver = "GameData_data_ver";
};

// The upload periods in seconds.
struct GameDataSyncIntervals {
    float slow = 2.0f;
    float fast = 1.0f;
};

class GameDataMgr final : public BaseMgr<GameDataMgr> {
  public:
    static constexpr const char* Name = "GameDataMgr";
    static constexpr const char* UploadType = "C2S_game_data";

    GameDataMgr() = default;

    void Init() override;
    void StartUp() override;
    void DisposeBefore() override;
    void Dispose() override;
    void AddListener();
    void RemoveListener();
    void ResetSyncIntervals() { intervals_ = GameDataSyncIntervals{}; }

    // Record.
    GameData& GetGameData() { return record_; }
    int64_t GetDataVer() const { return dataVer_; }
    // A new version fires "GameData_data_ver" (typed on TypedDataChangeDispatcherAlt, then plain)
    // and is written into the upload data; the present one does nothing.
    void SetDataVer(int64_t value);
    void IncrementDataVer() { SetDataVer(dataVer_ + 1); }
    void TakeDataVerFromRecord() { dataVer_ = record_.data_ver; }
    // The last copy the server is known to have; none before the first login.
    const std::optional<json::Json>& LastSynced() const { return lastSynced_; }

    // The cached copy (a default record when there is none or it does not read), then
    // CtrlMsg GameDataNotice.
    void LoadLocal();
    void OnLoginSucceeded(const std::any& ignored);
    void SyncWithLogin();

    // Upload.
    void QueueChange(const std::string& name, json::Json value) {
        queue_.QueueSlow(name, std::move(value));
    }
    void QueueUrgentChange(const std::string& name, json::Json value) {
        queue_.QueueFast(name, std::move(value));
    }
    void WriteUploadField(const std::string& name, json::Json value) {
        queue_.WriteField(name, std::move(value));
    }
    void WriteUploadFieldAndSend(const std::string& name, json::Json value);
    void SendChanges();
    void ClearUploadData() { queue_.ClearData(); }
    void FlushAll(const std::any& ignored = {});
    void SaveAndSync(const GameData& record);
    void SyncIfChanged(const GameData& record);
    // Sends the top-level properties of `current` that `old` lacks or holds differently. True
    // when they were sent or nothing differs; false offline or when the send was refused.
    bool SendDiff(const json::Json& old, const json::Json& current);
    const json::Json& UploadData() const { return uploadMsg_.data; }

  private:
    GameData record_;
    int64_t dataVer_ = 0;
    std::optional<json::Json> lastSynced_;
    GameDataSyncIntervals intervals_;
    proto::C2S_game_data uploadMsg_;
    // Changes made before Init wait in their list until the first drain.
    PendingUploadQueue queue_{uploadMsg_.data, PendingUploadQueue::BeforeInit::QueueUnpooled};
    // The login and pause listeners, from Init to Dispose.
    SubscriptionList subscriptions_;
};

}  // namespace pelorim
