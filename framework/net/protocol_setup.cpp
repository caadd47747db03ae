/*
 * Feeds the generated class lists into the connection manager's send and receive tables, and
 * separately names the two heartbeat types whose traffic stays out of the log.
 */
#include "framework/net/protocol_setup.h"

#include <string>

#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/ws_net_mgr.h"

namespace pelorim {

void ProtocolSetup::Setup() {
    WSNetMgr* mgr = WSNetMgr::Instance();
    for (const auto& cls : proto::C2SProtoClasses())
        mgr->RegisterC2SProto(std::string(cls.name), cls);
    for (const auto& cls : proto::S2CProtoClasses())
        mgr->RegisterS2CProto(std::string(cls.name), cls);
}

void ProtocolSetup::SetupQuietTypes() {
    WSNetMgr* mgr = WSNetMgr::Instance();
    mgr->IgnoreSendLog("C2S_heartbeat");
    mgr->IgnoreReceiveLog("S2C_heartbeat");
}

}  // namespace pelorim
