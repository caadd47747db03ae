#include "framework/net/weak_network_ctrl.h"

#include "framework/kernel/framework_app_config.h"
#include "framework/kernel/static_state.h"
#include "framework/net/login_ctrl.h"
#include "framework/net/login_local_cache.h"

namespace pelorim {

namespace {
bool& OfflineFlag() {
    static bool offline = false;
    static const bool registered = (StaticState::OnReset([] { OfflineFlag() = false; }), true);
    (void)registered;
    return offline;
}
}  // namespace

void WeakNetworkCtrl::SetWeakNetworkMode(bool offline) {
    OfflineFlag() = offline;
}

bool WeakNetworkCtrl::IsInWeakNetworkMode() {
    return OfflineFlag();
}

std::shared_ptr<proto::S2C_reg_login> WeakNetworkCtrl::GetCachedLoginResp() {
    return LoginLocalCache::ReadS2CLoginMsgLocalCache();
}

void WeakNetworkCtrl::SaveLoginCache(const proto::S2C_reg_login& reply) {
    if (FrameworkAppConfig.IsWeakNetworkEnabled) LoginLocalCache::SaveS2CLoginMsgLocalCache(reply);
}

void WeakNetworkCtrl::MergePreferences(const proto::S2C_reg_login&) {}

bool WeakNetworkCtrl::CheckOfflineCache() {
    return FrameworkAppConfig.IsWeakNetworkEnabled &&
           LoginLocalCache::CanReadS2CLoginMsgLocalCache();
}

void WeakNetworkCtrl::StartWeakNetworkLogin() {
    if (LoginCtrl* login = LoginCtrl::Instance()) login->StartWeakNetworkLogin();
}

}  // namespace pelorim
