/*
 * Clears the message dispatchers one after another, as the second step of the manager's Dispose or
 * through a direct call of ClearAll. Those looked up with Existing() may be null and are then
 * skipped; the others are reached through Instance() without a test.
 */
#include "framework/net/net_dispatcher_reset.h"

#include "framework/core/dispatchers.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/red_dot_dispatcher.h"
#include "framework/net/ws_net_dispatcher.h"

namespace pelorim {

void NetDispatcherReset::Dispose() {
    BaseMgr::Dispose();
    ClearAll();
}

void NetDispatcherReset::ClearAll() {
    AppMsgDispatcher::Instance()->Clear();
    if (auto* d = ChannelDispatcher::Existing()) d->Clear();
    CtrlMsgDispatcher::Instance()->Clear();
    DataChangeDispatcher::Instance()->Clear();
    GameMsgDispatcher::Instance()->Clear();
    if (auto* d = MainThreadDispatcher::Existing()) d->Clear();
    ModelMsgDispatcher::Instance()->Clear();
    UICtrlMsgDispatcher::Instance()->Clear();
    RedDotDispatcher::Instance()->Clear();
    if (auto* d = WSNetDispatcher::Existing()) d->Clear();
    TagMsgDispatcher::Instance()->Clear();
}

}  // namespace pelorim
