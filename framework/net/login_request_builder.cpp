/*
 * Fills the login request and drives the update window that can interrupt a login. Fill only
 * writes into the record it is given and leaves the sending to its caller. The prompts pass their
 * update record as the argument of a UICtrlMsg, so whoever listens opens the window, and
 * ResumeLogin picks the login up again from the online state, the socket and the login delay.
 */
#include "framework/net/login_request_builder.h"

#include "framework/core/app_paths.h"
#include "framework/core/dispatchers.h"
#include "framework/core/session.h"
#include "framework/core/time_mgr.h"
#include "framework/net/channel.h"
#include "framework/net/feature_switches.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/login_config_sync.h"
#include "framework/net/login_ctrl.h"
#include "framework/net/login_local_cache.h"
#include "framework/net/ws_net_mgr.h"

namespace pelorim {

void LoginRequestBuilder::Fill(proto::C2S_reg_login_data& data,
                               const std::vector<std::string>* extraNames) {
    BaseChannel& ch = Channel::Current();
    data.ver_code = ch.ver_code();
    data.pg = ch.pg();
    data.d = ch.debug();

    proto::Info info;
    info.lang = ch.lang();
    info.ver = ch.ver();
    info.dev_fac = ch.dev_fac();
    info.channel = ch.channel();
    info.ver_code = ch.ver_code();
    info.sdk_int = ch.sdk_int();
    info.pg = data.pg;
    info.resolution = ScreenConst().ScreenSizeText;
    info.dev_model = ch.dev_model();
    info.network = ch.network();
    info.tz = TimeMgr::Instance()->GetUtcOffsetHours();
    info.imsi = ch.imsi();
    info.os_ver = ch.os_ver();
    data.info = std::move(info);

    proto::CryptInfo crypt;
    crypt.uid = LoginLocalCache::GetLocalUid();
    crypt.umid = ch.umid();
    crypt.idfa = ch.idfa();
    crypt.aid = ch.aid();
    data.crypt_info = std::move(crypt);

    // The order is fixed names, then the redeem pair, then the caller's names. Nothing removes
    // duplicates, so a caller's name that repeats a fixed one is listed twice.
    std::vector<std::string> extra = {"invite_wakeup", "invite", "redeem_spec_coin_history"};
    if (ConnectionFeatureSwitches().PPRedeemEnabled) {
        extra.push_back("SPEC_COINs");
        extra.push_back("SPEC_COIN_records");
    }
    if (extraNames) extra.insert(extra.end(), extraNames->begin(), extraNames->end());
    data.extra_fields = std::move(extra);

    data.game_settings = true;
    if (WSNetMgr::Instance()->IsTextMode()) {
        data.game_settings_info = proto::GameSettingsReqInfo{std::string(), true};
        LoginWssConfig::FillConfigHash(data);
    }
}

void ApkUpdatePrompt::ShowOptional(const proto::Update& update, std::function<void()> onClose) {
    // The argument here is an ApkUpdateRequest, while ShowForced boxes a bare proto::Update; a
    // listener must any_cast to the type that belongs to its message.
    UICtrlMsgDispatcher::Instance()->Dispatch(
        UICtrlMsg::OpenUpdataUIOptional, std::any(ApkUpdateRequest{update, std::move(onClose)}));
}

void ApkUpdatePrompt::ShowForced(const proto::Update& update) {
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenUpdataUIForced, std::any(update));
}

void ApkUpdatePrompt::ResumeLogin() {
    if (OnlineState().IsOnline()) return;
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenReconnectUIForLaunch);
    // With a connected socket no login is started and the loading window is not requested either.
    // Without one, the loading window is requested even when a running delay skips ConnectLogin.
    if (WSNetMgr::Instance()->IsConnected()) return;
    LoginCtrl* login = LoginCtrl::Instance();
    if (login && !login->isDelayLogin) login->ConnectLogin();
    UICtrlMsgDispatcher::Instance()->Dispatch(UICtrlMsg::OpenGameLoadingUIForUpdate);
}

}  // namespace pelorim
