// The offline (weak-network) mode: when the server cannot be reached shortly after start-up, the
// last login reply is replayed from the local caches, and the save record is kept in a local file
// while offline. At the next real login the server's and the local record are compared by their
// data_ver (the local one wins a tie) and the local one's differing top-level fields go up in
// C2S_preferences.
//
// Everything here is governed by FrameworkAppConfig().IsWeakNetworkEnabled (off as shipped): with
// it off nothing is cached, the cached reply is null and the mode is reported unavailable.
// Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>

#include "framework/core/json_record.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/ui/base_ctrl.h"

namespace pelorim {

class WeakNetworkCtrl final : public BaseCtrl {
  public:
    static constexpr const char* Name = "WeakNetworkCtrl";

    static WeakNetworkCtrl* Instance() { return InstanceRef(); }

    // The session runs from the caches; set by every login request.
    bool IsInWeakNetworkMode() const { return isInWeakNetworkMode_; }
    void SetWeakNetworkMode(bool on);

    // Switch on, not online, and either already offline or every cache reads back.
    bool CanUseWeakNetworkMode();
    void StartWeakNetworkLogin();
    // The same test without the online condition; remembered for IsOfflineModeUnavailable.
    bool CheckOfflineCache();
    bool IsOfflineModeUnavailable() const;
    // Before a currency message: true when the session is offline (the sender must give up);
    // the network-error notice or a reconnect follows the player's choice.
    bool CheckOffline();

    // Used by the login.
    void SaveLoginCache(const proto::S2C_reg_login& reply);
    // Chooses the newer of the server's and the local record and leaves it in the reply.
    void MergePreferences(proto::S2C_reg_login& reply);
    // The cached reply with the server's copy of the save record; null with the switch off or
    // when the cache does not read back.
    std::shared_ptr<proto::S2C_reg_login> GetCachedLoginResp();

    // Used by the save-record manager in place of its own send.
    void SaveAndUploadPreferences();
    void UploadPreferences(const json::Json& record);
    // Sends the top-level fields of `next` that `old` (null: none known) lacks or holds
    // differently. True when they were sent or nothing differs; false offline or on a failed send.
    bool UploadPreferencesDiff(const json::Json* old, const json::Json& next);

    void Reconnect();
    // A nesting lock that forbids the offline mode.
    void BlockOfflineMode();
    void UnblockOfflineMode();
    void OnAutoReconnectChanged(const std::any& value);

    bool IsOfflineCacheReady() const { return isOfflineCacheReady_; }
    bool IsOfflineBlocked() const { return isOfflineBlocked_; }
    // The record last known to be on the server; null until the first login merge.
    const std::optional<json::Json>& ServerPreferences() const { return serverPreferences_; }

  protected:
    void OnInit() override;
    void OnDispose() override;
    void AddListener() override;

  private:
    // The game settings and the eight cache files all read back.
    static bool AreCachesReadable();
    // The session is online with the server.
    static bool IsOnline();

    static WeakNetworkCtrl*& InstanceRef();
    bool isInWeakNetworkMode_ = false;
    bool isOfflineCacheReady_ = false;
    bool isOfflineBlocked_ = false;
    int32_t offlineBlockCount_ = 0;
    proto::C2S_preferences preferencesMessage_;
    std::optional<json::Json> serverPreferences_;
};

}  // namespace pelorim
