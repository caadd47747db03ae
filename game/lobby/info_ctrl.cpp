/*
 * Folds server replies into the one InfoModel::infoData and tells the rest of the program through
 * dispatchers. S2C_info arrives by the net subscription and a login reply by the LoginInfoMerge
 * hook; both pass their basics through MergeBasic, which needs the raw JSON beside the decoded
 * record. A section missing from a reply leaves the stored one as it was. Messages about a single
 * section go out in the middle of a merge, so their listeners may still see old values in later
 * sections; InfoMerged comes after the last one.
 */
#include "game/lobby/info_ctrl.h"

#include <any>
#include <string>

#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/log_util.h"
#include "framework/net/channel.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/info_model.h"
#include "framework/net/login_info_merge.h"
#include "framework/net/login_model.h"
#include "framework/net/ws_net_mgr.h"
#include "framework/ui/module_mgr.h"

namespace pelorim {

namespace {

InfoCtrl*& InstanceSlot() {
    return EngineSlot<InfoCtrl, InfoCtrl*>();
}

// "data"."basic" of the received text, or null when the reply has no such object. A message
// without its received text (one built locally) is read from its decoded form.
json::Json RawBasic(const proto::BaseS2CJsonProto& message) {
    // Returns a copy, so the result outlives the local envelope.
    json::Json envelope;
    if (message.GetJson().empty()) {
        envelope = message.ToJson();
    } else {
        // The last argument turns parse exceptions off: broken text gives a discarded value, which
        // fails the is_object test below and ends as null like a reply without basics.
        envelope = json::Json::parse(message.GetJson(), nullptr, false);
    }
    if (!envelope.is_object()) return nullptr;
    auto data = envelope.find("data");
    if (data == envelope.end() || !data->is_object()) return nullptr;
    auto basic = data->find("basic");
    if (basic == data->end() || !basic->is_object()) return nullptr;
    return *basic;
}

void SendCtrl(uint32_t id, std::any arg = {}) {
    CtrlMsgDispatcher::Instance()->Dispatch(id, std::move(arg));
}

}  // namespace

InfoCtrl* InfoCtrl::Instance() {
    return InstanceSlot();
}

// A model that isn't registered, or has another type, leaves its pointer null; the handlers then
// drop replies instead of merging them.
void InfoCtrl::OnInit() {
    InstanceSlot() = this;
    ModuleMgr* modules = ModuleMgr::Instance();
    infoModel_ = dynamic_cast<InfoModel*>(modules->GetModel(InfoModel::Name));
    loginModel_ = dynamic_cast<LoginModel*>(modules->GetModel(LoginModel::Name));
    // The hook keeps a bare this, so it must be taken out before the controller goes; OnDispose
    // does that.
    LoginInfoMerge::Install(
        [this](InfoModel&, const proto::S2C_reg_login& reply) { MergeLoginInfo(reply); });
}

void InfoCtrl::OnDispose() {
    // Only the controller still in the slot clears it and the hook. If a newer one has run OnInit
    // meanwhile, its slot entry and its merge stay in place.
    if (InstanceSlot() == this) {
        InstanceSlot() = nullptr;
        LoginInfoMerge::Install({});
    }
    infoModel_ = nullptr;
    loginModel_ = nullptr;
}

void InfoCtrl::AddNetListener() {
    WSNetDispatcher* net = WSNetDispatcher::Instance();
    Subscriptions() += net->SubscribePriority(std::string(proto::S2C_info::TypeName),
                                              WSNetDispatcher::Handler(this, &InfoCtrl::OnInfo));
    Subscriptions() += net->SubscribePriority(std::string(proto::S2C_invited::TypeName),
                                              WSNetDispatcher::Handler(this, &InfoCtrl::OnInvited));
}

// Expects infoModel_ to be set; both callers check it. The first three fields can be absent in the
// decoded record and show by themselves whether they came. The others are plain values, so
// rawBasic decides: for a raw object {"USD": 5}, USD becomes 5 while IDP, gifts_switch and
// SPEC_COIN keep what was stored.
void InfoCtrl::MergeBasic(const proto::Basic& basic, const json::Json& rawBasic,
                          bool announceSpecCoin) {
    proto::S2C_info_data& info = infoModel_->infoData;
    if (!info.basic) info.basic.emplace();
    proto::Basic& stored = *info.basic;
    if (basic.daily_check_in) stored.daily_check_in = basic.daily_check_in;
    if (basic.REDEEM_INVITEs) stored.REDEEM_INVITEs = basic.REDEEM_INVITEs;
    if (basic.IAP_items) stored.IAP_items = basic.IAP_items;
    // Without a raw object nobody can tell a missing number from a zero, so the plain values are
    // left alone.
    if (!rawBasic.is_object()) return;
    if (rawBasic.contains("USD")) stored.USD = basic.USD;
    if (rawBasic.contains("IDP")) stored.IDP = basic.IDP;
    // Announced only when the value differs, and after it is stored, so a listener that reads the
    // model finds the new switch. SPEC_COIN is merged later, so it is still the old one at that
    // moment.
    if (rawBasic.contains("gifts_switch") && stored.gifts_switch != basic.gifts_switch) {
        stored.gifts_switch = basic.gifts_switch;
        SendCtrl(CtrlMsg::GiftsSwitchChanged);
    }
    if (rawBasic.contains("SPEC_COIN")) {
        stored.SPEC_COIN = basic.SPEC_COIN;
        // Sent whenever the key came, even with an unchanged amount. A login merge passes false
        // and leaves the news to InfoMerged.
        if (announceSpecCoin) ModelMsgDispatcher::Instance()->Dispatch(ModelMsg::SpecCoinChanged);
    }
}

void InfoCtrl::OnInfo(const NetMessage& message) {
    auto reply = std::dynamic_pointer_cast<proto::S2C_info>(message);
    // A reply with an error text changes nothing and sends no InfoMerged.
    if (!reply || !infoModel_ || !reply->err.empty()) return;
    // A reply without error and data still counts as a finished merge, so those who wait for
    // InfoMerged get it.
    if (!reply->data) {
        SendCtrl(CtrlMsg::InfoMerged);
        return;
    }
    const proto::S2C_info_data& data = *reply->data;
    proto::S2C_info_data& info = infoModel_->infoData;
    if (data.invite) {
        info.invite = data.invite;
        // The count travels in the message, so CommonInitCtrl::OnInviteCount can set the task's
        // maximum without reading the model.
        SendCtrl(CtrlMsg::InviteCountChanged, std::any(data.invite->count));
    }
    if (data.invite_wakeup) info.invite_wakeup = data.invite_wakeup;
    if (data.basic) MergeBasic(*data.basic, RawBasic(*reply), true);
    if (data.gifts) info.gifts = data.gifts;
    if (data.redeem_cashes) info.redeem_cashes = data.redeem_cashes;
    if (data.personal) info.personal = data.personal;
    if (data.rank_commision) {
        info.rank_commision = data.rank_commision;
        SendCtrl(CtrlMsg::RankCommissionChanged, std::any(*data.rank_commision));
    }
    if (data.SPEC_COINs) info.SPEC_COINs = data.SPEC_COINs;
    if (data.SPEC_COIN_records) info.SPEC_COIN_records = data.SPEC_COIN_records;
    if (data.redeem_spec_coin_history)
        info.redeem_spec_coin_history = data.redeem_spec_coin_history;
    SendCtrl(CtrlMsg::InfoMerged);
}

// Differs from OnInfo in three ways: the basics come from the reply's own basic section and not
// from extra_fields, a new coin amount is not announced, and neither is the invite count, which
// CommonInitCtrl picks up on entering the lobby. The error text is not looked at here; a reply
// without data is dropped without InfoMerged.
void InfoCtrl::MergeLoginInfo(const proto::S2C_reg_login& reply) {
    if (!infoModel_ || !reply.data) return;
    const proto::S2C_reg_login_data& login = *reply.data;
    if (login.basic) MergeBasic(*login.basic, RawBasic(reply), false);
    // A reply without the extra sections still ends the merge, so listeners redraw the basics.
    if (login.extra_fields) {
        const proto::S2C_info_data& extra = *login.extra_fields;
        proto::S2C_info_data& info = infoModel_->infoData;
        if (extra.invite) info.invite = extra.invite;
        if (extra.invite_wakeup) info.invite_wakeup = extra.invite_wakeup;
        if (extra.gifts) info.gifts = extra.gifts;
        if (extra.redeem_cashes) info.redeem_cashes = extra.redeem_cashes;
        if (extra.personal) info.personal = extra.personal;
        if (extra.rank_commision) {
            info.rank_commision = extra.rank_commision;
            SendCtrl(CtrlMsg::RankCommissionChanged, std::any(*extra.rank_commision));
        }
        if (extra.SPEC_COINs) info.SPEC_COINs = extra.SPEC_COINs;
        if (extra.SPEC_COIN_records) info.SPEC_COIN_records = extra.SPEC_COIN_records;
        if (extra.redeem_spec_coin_history)
            info.redeem_spec_coin_history = extra.redeem_spec_coin_history;
    }
    SendCtrl(CtrlMsg::InfoMerged);
}

void InfoCtrl::OnInvited(const NetMessage& message) {
    auto reply = std::dynamic_pointer_cast<proto::S2C_invited>(message);
    if (!reply || !infoModel_ || !reply->err.empty() || !reply->data) return;
    // Without a personal section yet the state has nowhere to go; the next info reply brings it.
    auto& personal = infoModel_->infoData.personal;
    if (!personal) {
        LogUtil::LogWarning("[InfoCtrl]OnInvited without personal info");
        return;
    }
    // Only the invited state is replaced; the other personal fields stay.
    personal->invited = reply->data->invited;
    SendCtrl(CtrlMsg::InfoMerged);
}

void InfoCtrl::UploadPushToken() {
    proto::C2S_set_personal message;
    // data is optional and starts empty, so it has to be created before the token is written into
    // it.
    message.data.emplace();
    message.data->firebase_token = Channel::Current().getFirebaseToken();
    WSNetMgr::Instance()->Send(message);
}

}  // namespace pelorim
