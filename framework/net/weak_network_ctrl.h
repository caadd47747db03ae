// The part of the offline (weak-network) mode that the login relies on. With the app
// configuration's weak-network switch off, as shipped, the login is never offline and nothing is
// cached for it; with it on, the login reply is cached for an offline replay. Main thread only.
#pragma once

#include <memory>

#include "framework/net/protocol/proto_messages.gen.h"

namespace pelorim {

class WeakNetworkCtrl {
  public:
    static void SetWeakNetworkMode(bool offline);
    static bool IsInWeakNetworkMode();
    // The cached reply of an earlier login, or null.
    static std::shared_ptr<proto::S2C_reg_login> GetCachedLoginResp();
    // Both do nothing unless the weak-network switch is on.
    static void SaveLoginCache(const proto::S2C_reg_login& reply);
    static void MergePreferences(const proto::S2C_reg_login& reply);
    // Whether an offline login could be replayed from the caches.
    static bool CheckOfflineCache();
    static void StartWeakNetworkLogin();
};

}  // namespace pelorim
