/*
 * Applies channel events to the player's account. A sign-in or a newly bound mobile number changes
 * the personal profile held in InfoModel, uploads that whole profile and only then tells the rest
 * of the client, so listeners already find the new values in the model. Rewarded videos and shares
 * leave the profile alone and just advance session tasks.
 */
#include "game/lobby/channel_msg_common_ctrl.h"

#include <string>

#include "framework/core/dispatchers.h"
#include "framework/core/json_util.h"
#include "framework/core/log_util.h"
#include "framework/core/main_thread_dispatcher.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/info_model.h"
#include "framework/net/protocol/proto_messages.gen.h"
#include "framework/net/protocol/proto_redact.h"
#include "framework/net/protocol/purchase_records.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/module_mgr.h"
#include "game/lobby/common_init_ctrl.h"

namespace pelorim {

namespace {
using AnyListener = Listener<std::any>;
}  // namespace

void ChannelMsg_CommonCtrl::OnInit() {
    if (ModuleMgr* mm = Refs().moduleMgr)
        infoModel_ = dynamic_cast<InfoModel*>(mm->GetModel(InfoModel::Name));
}

void ChannelMsg_CommonCtrl::AddListener() {
    SubscriptionList& subs = Subscriptions();
    ChannelDispatcher* channel = ChannelDispatcher::Instance();
    subs += channel->Subscribe(ChannelMsg::ChannelUserInfo,
                               AnyListener(this, &ChannelMsg_CommonCtrl::OnUserInfo));
    subs += channel->Subscribe(ChannelRawMsg::OnAccountKitMobile,
                               AnyListener(this, &ChannelMsg_CommonCtrl::OnMobileBound));
    subs += channel->Subscribe(ChannelRawMsg::OnVideoAdRewarded,
                               AnyListener(this, &ChannelMsg_CommonCtrl::OnVideoRewarded));
    subs += channel->Subscribe(ChannelRawMsg::ShareSuccess,
                               AnyListener(this, &ChannelMsg_CommonCtrl::OnShareSuccess));
}

void ChannelMsg_CommonCtrl::OnUserInfo(const std::any& arg) {
    const auto* user = std::any_cast<data::FirebaseUserInfo>(&arg);
    if (!user) {
        LogUtil::LogError("[ChannelMsg_CommonCtrl]OnUserInfo: not a sign-in record");
        return;
    }
    // The record carries the sign-in token and contact details: logged redacted.
    LogUtil::Log("登陆绑定的Token   " +
                 proto::RedactSensitive(json::Json::parse(JsonUtil::ToJson(*user))).dump());
    // A failed sign-in is logged but changes no profile and sends no message.
    if (!user->isSuccess || !infoModel_) return;

    // A reference into the model, so the assignment further down replaces the stored profile
    // itself.
    auto& personal = infoModel_->infoData.personal;
    const std::string keptMobile = personal ? personal->mobile : std::string();
    // Field by field through JSON: the sign-in record's fields that a profile has, by name.
    json::Json asJson = json::Json::parse(JsonUtil::ToJson(*user));
    proto::Personal next;
    if (personal) {
        // Fields the sign-in record does not carry (invited, redeem counts) stay the account's.
        next = *personal;
    }
    // A missing or null field keeps the account's value, while an empty string replaces it. A
    // record with nick "Ann" and a null icon changes the nick alone.
    for (const char* key : {"nick", "icon", "sex", "email"}) {
        auto it = asJson.find(key);
        if (it == asJson.end() || it->is_null()) continue;
        const std::string value = it->get<std::string>();
        if (std::string_view(key) == "nick") next.nick = value;
        if (std::string_view(key) == "icon") next.icon = value;
        if (std::string_view(key) == "sex") next.sex = value;
        if (std::string_view(key) == "email") next.email = value;
    }
    next.firebase_token = user->firebase_token;
    // The mobile number stays the account's own; here only OnMobileBound sets it.
    next.mobile = keptMobile;
    personal = std::move(next);
    UploadPersonal();
    // Sent whatever UploadPersonal returned: it reports the sign-in, not that the server has the
    // profile.
    Refs().ctrlMsgDispatcher->Dispatch(CtrlMsg::ChannelLoginSucceeded);
}

void ChannelMsg_CommonCtrl::OnMobileBound(const std::any& arg) {
    const auto* mobile = std::any_cast<std::string>(&arg);
    if (!mobile || mobile->empty() || !infoModel_) return;
    auto& personal = infoModel_->infoData.personal;
    // A number may be bound before any profile exists; it then starts an otherwise empty one.
    if (!personal) personal.emplace();
    personal->mobile = *mobile;
    UploadPersonal();
    Refs().ctrlMsgDispatcher->Dispatch(CtrlMsg::MobileBound);
}

void ChannelMsg_CommonCtrl::OnVideoRewarded(const std::any&) {
    // Each rewarded video counts as one step of the task.
    StartUpSessionHelpers::Current().AddTask("Watch_N_videos", 1);
}

void ChannelMsg_CommonCtrl::OnShareSuccess(const std::any&) {
    StartUpSessionHelpers::Current().AddTask("Have_N_share", 1);
}

bool ChannelMsg_CommonCtrl::UploadPersonal() {
    if (!infoModel_) return false;
    proto::C2S_set_personal message;
    // The profile is sent whole, not as a difference, so fields must be merged before this call.
    // With no profile stored, an empty one goes out.
    message.SetData(infoModel_->infoData.personal.value_or(proto::Personal{}));
    return WSNetMgr::Instance()->Send(message);
}

}  // namespace pelorim
