/*
 * Answers the connection windows' questions from two managers and the channel holder; both
 * managers are fetched with Existing(), and a null result becomes NetState::None or false instead
 * of being dereferenced.
 */
#include "game/lobby/window_util.h"

#include "framework/net/channel.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/ui_mgr.h"

namespace pelorim {

NetState WindowUtil::CurrentNetState() {
    WSNetMgr* net = WSNetMgr::Existing();
    return net ? net->State() : NetState::None;
}

bool WindowUtil::IsUIOpen(const char* uiName) {
    UIMgr* ui = UIMgr::Existing();
    return ui && ui->IsExistUI(uiName);
}

ChannelType WindowUtil::CurrentChannelType() {
    return Channel::GetChannelType();
}

bool WindowUtil::IsLoadingUIOpen() {
    return IsUIOpen("LoadingUI");
}

}  // namespace pelorim
