/*
 * Adds the session's models and controllers to the given ModuleMgr, each under its class's own
 * Name. The models go in ahead of the controllers, and the two flags decide only whether the
 * reconnect and weak-network controllers join them.
 */
#include "framework/net/login_modules.h"

#include <memory>

#include "framework/net/heartbeat_ctrl.h"
#include "framework/net/info_model.h"
#include "framework/net/login_ctrl.h"
#include "framework/net/login_model.h"
#include "framework/net/reconnect_ctrl.h"
#include "framework/net/weak_network_ctrl.h"
#include "framework/ui/module_mgr.h"

namespace pelorim {

void LoginModules::Register(ModuleMgr& mm) const {
    mm.AddModel(LoginModel::Name, std::make_shared<LoginModel>());
    mm.AddModel(InfoModel::Name, std::make_shared<InfoModel>());
    mm.AddModel(NetworkErrorModel::Name, std::make_shared<NetworkErrorModel>());
    mm.AddCtrl(LoginCtrl::Name, std::make_shared<LoginCtrl>());
    mm.AddCtrl(HeartBeatCtrl::Name, std::make_shared<HeartBeatCtrl>());
    // With the default flags this controller is added and the weak-network one is not.
    if (reconnect) mm.AddCtrl(ReconnectCtrl::Name, std::make_shared<ReconnectCtrl>());
    mm.AddCtrl(NetworkErrorCtrl::Name, std::make_shared<NetworkErrorCtrl>());
    if (weakNetwork) mm.AddCtrl(WeakNetworkCtrl::Name, std::make_shared<WeakNetworkCtrl>());
}

}  // namespace pelorim
