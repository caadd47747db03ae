/*
 * Drives TalveroSDK from the game's messages. AddListener subscribes on the publisher channel
 * only: a switch to stage 0 starts the SDK, entering the lobby or a change of the gifts switch
 * sends events, and a repeated login asks for unconsumed items. The switch itself is read from
 * InfoModel.
 */
#include "game/platform/talvero_sdk_ctrl.h"

#include <charconv>

#include "engine/engine.h"
#include "framework/core/dispatchers.h"
#include "framework/core/engine_state.h"
#include "framework/core/log_util.h"
#include "framework/core/msg_ids.gen.h"
#include "framework/net/channel.h"
#include "framework/net/game_msg_ids.gen.h"
#include "framework/net/info_model.h"
#include "framework/ui/module_mgr.h"
#include "game/platform/talvero_sdk.h"

namespace pelorim {

namespace {

// Returns a reference to the engine's pointer, so OnInit and OnDispose can assign through it.
TalveroSDKCtrl*& TalveroSdkCtrlSlot() {
    return EngineSlot<TalveroSDKCtrl, TalveroSDKCtrl*>();
}

bool IsPublisherChannel() {
    return Channel::Current().ChannelName() == TalveroSDKCtrl::ChannelName;
}

// std::to_chars ignores the locale and gives the shortest text that reads back as the same float,
// so 12.5 becomes "12.5". It writes no terminator, which is why the string is built from the
// range.
std::string FloatText(float value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace

TalveroSDKCtrl* TalveroSDKCtrl::Instance() {
    return TalveroSdkCtrlSlot();
}

void TalveroSDKCtrl::OnInit() {
    TalveroSdkCtrlSlot() = this;
    if (ModuleMgr* modules = ModuleMgr::Existing())
        infoModel_ = dynamic_cast<InfoModel*>(modules->GetModel(InfoModel::Name));
}

void TalveroSDKCtrl::OnDispose() {
    // The slot is cleared only while it still points here, so disposing an older controller does
    // not remove a newer one.
    if (TalveroSdkCtrlSlot() == this) TalveroSdkCtrlSlot() = nullptr;
    infoModel_ = nullptr;
}

void TalveroSDKCtrl::AddListener() {
    // The channel is checked once, at subscription, so it must already be current and named by
    // then.
    if (!IsPublisherChannel()) return;
    Subscriptions() += AppMsgDispatcher::Instance()->Subscribe(
        AppMsg::StageSwitched, Listener<std::any>(this, [this](const std::any& arg) {
            // A payload that is not an int32_t is ignored.
            if (const auto* id = std::any_cast<int32_t>(&arg)) OnStageSwitched(*id);
        }));
    auto* ctrl = CtrlMsgDispatcher::Instance();
    auto gifts = [this](const std::any&) { SendGiftsSwitchEvents(); };
    Subscriptions() += ctrl->Subscribe(CtrlMsg::LaunchEnterLobby, Listener<std::any>(this, gifts));
    Subscriptions() +=
        ctrl->Subscribe(CtrlMsg::GiftsSwitchChanged, Listener<std::any>(this, gifts));
    Subscriptions() += ctrl->Subscribe(CtrlMsg::LaunchCreateWorld,
                                       Listener<std::any>(this, [](const std::any&) {}));
    Subscriptions() +=
        ctrl->Subscribe(CtrlMsg::ReloginSucceeded, Listener<std::any>(this, [](const std::any&) {
                            TalveroSDK::FetchUnconsumedPurchasedItems();
                        }));
}

void TalveroSDKCtrl::OnStageSwitched(int32_t stageId) {
    // Once an init has succeeded, returning to stage 0 does nothing; after a failed one it starts
    // the SDK again.
    if (stageId == 0 && !TalveroSDK::IsInitialized()) TalveroSDK::InitSDK();
}

bool TalveroSDKCtrl::IsGiftsSwitchOn() {
    // The model may not have existed at OnInit, so it is looked up again here. No model or no
    // basic data counts as off.
    if (!infoModel_) {
        if (ModuleMgr* modules = ModuleMgr::Existing())
            infoModel_ = dynamic_cast<InfoModel*>(modules->GetModel(InfoModel::Name));
    }
    if (!infoModel_ || !infoModel_->infoData.basic) return false;
    return infoModel_->infoData.basic->gifts_switch;
}

void TalveroSDKCtrl::SendGiftsSwitchEvents() {
    if (IsGiftsSwitchOn()) {
        // The value is the real time since the engine started, taken at this moment. With the
        // switch on two events go out; with it off only "gifts_switch" with "False".
        const std::string t = FloatText(engine::Time::realtimeSinceStartup());
        TalveroSDK::SendCustomEvent("gifts_switch_open_duration", t);
        LogUtil::Log("[TalveroSDKCtrl]TalveroRedeemEvent: gifts_switch_open_duration " + t);
    }
    TalveroSDK::SendCustomEvent("gifts_switch", IsGiftsSwitchOn() ? "True" : "False");
}

}  // namespace pelorim
